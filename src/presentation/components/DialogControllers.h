#pragma once

// The logic behind the parental-control dialogs, for QML. QML shows the controls and calls one
// method per user action; when a rule needs the PIN, the controller asks for the PIN dialog
// (pinRequested) and waits for its answer (answerPin). Texts come through `text(key)`, which
// bindings re-read when the language changes.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QCoro/QCoroTask>

namespace quorvel {

class DialogController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
public:
    explicit DialogController(QObject* parent = nullptr);
    QString language() const;
    Q_INVOKABLE QString text(const QString& key, const QString& language = QString()) const;

signals:
    void languageChanged();
};

class PinAsker : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;
    // Opens the PIN dialog through QML and waits until it is answered.
    QCoro::Task<bool> ask(bool setMode);
    Q_INVOKABLE void answerPin(bool accepted);

signals:
    void pinRequested(bool setMode);
    void pinAnswered(bool accepted);
};

class PinDialogController : public DialogController {
    Q_OBJECT
    Q_PROPERTY(bool setMode MEMBER setMode_ NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)
public:
    using DialogController::DialogController;
    QString errorText() const { return errorText_; }
    int maxLength() const;
    // True when the dialog closes (PIN correct or new PIN stored); otherwise errorText says why.
    Q_INVOKABLE bool submit(const QString& first, const QString& second);
    Q_INVOKABLE bool lastClearsField() const { return clearField_; }
    Q_INVOKABLE void reset();

signals:
    void changed();

private:
    bool setMode_ = false;
    QString errorText_;
    bool clearField_ = false;
};

class ParentalDialogController : public PinAsker {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool pinSet READ pinSet NOTIFY changed)
public:
    using PinAsker::PinAsker;
    bool enabled() const;
    bool pinSet() const;
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void changePin();

signals:
    void changed();
};

class ContentRating : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE bool isAdult(const QString& adultFlag, const QString& name) const;
};

void registerDialogTypes();

}  // namespace quorvel
