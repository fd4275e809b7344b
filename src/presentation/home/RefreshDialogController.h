#pragma once

// The catalogue refresh screen's face on the refresh chain: one row per kind (live, movies,
// series) with its progress, and the close when the chain is done.

#include "logic/controllers/RefreshController.h"
#include "presentation/live/GuideStatus.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

class RefreshDialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{ key: "live" | "movies" | "series" | "guide", titleKey, loading, done, failed, hint }]; the
    // guide (brought up to date once the live channels are in) only when the profile has one.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The host picker (shown when the provider lets the user choose): the same face as the
    // sign-in screen's, so the one HostPicker control serves both.
    Q_PROPERTY(bool hostPickerVisible READ hostPickerVisible NOTIFY changed)
    Q_PROPERTY(QVariantList hostChoices READ hostChoices NOTIFY changed)
    Q_PROPERTY(QString chosenHost READ chosenHost NOTIFY changed)
    Q_PROPERTY(QString chosenHostLabel READ chosenHostLabel NOTIFY changed)
    Q_PROPERTY(bool hostSwitching READ hostSwitching NOTIFY changed)
public:
    explicit RefreshDialogController(QObject* parent = nullptr);
    ~RefreshDialogController() override;

    QVariantList rows() const;
    bool hostPickerVisible() const;
    QVariantList hostChoices() const;
    QString chosenHost() const;
    QString chosenHostLabel() const;
    bool hostSwitching() const;

    Q_INVOKABLE void open();
    Q_INVOKABLE void close();
    // Loads a failed kind ("live", "movies", "series") again.
    Q_INVOKABLE void retry(const QString& key);
    // Signs in again on another host and reloads everything from it.
    Q_INVOKABLE void chooseHost(const QString& key);

signals:
    void changed();
    void finished();
    void libraryReloadRequested();

private:
    void startGuideWhenLiveIsIn();

    std::unique_ptr<RefreshController> refresh_;
    GuideStatus guide_;
    enum class GuideStep { Idle, Waiting, Started } guideStep_ = GuideStep::Idle;
};

}  // namespace quorvel
