#pragma once

// The logic behind the parental-control dialogs, for QML. QML shows the controls and calls one
// method per user action; when a rule needs the PIN, the controller asks for the PIN dialog
// (pinRequested) and waits for its answer (answerPin). Texts come through `text(key)`, which
// bindings re-read when the language changes.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class DialogController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
public:
    explicit DialogController(QObject* parent = nullptr);
    QString language() const;
    Q_INVOKABLE QString text(const QString& key, const QString& language = QString()) const;

signals:
    void languageChanged();
};

class PinAsker : public quorvel::DialogController {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using DialogController::DialogController;
    // Opens the PIN dialog through QML and waits until it is answered.
    QCoro::Task<bool> ask(bool setMode);
    Q_INVOKABLE void answerPin(bool accepted);

signals:
    void pinRequested(bool setMode);
    void pinAnswered(bool accepted);
};

class PinDialogController : public quorvel::DialogController {
    Q_OBJECT
    QML_ELEMENT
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

class ParentalDialogController : public quorvel::PinAsker {
    Q_OBJECT
    QML_ELEMENT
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

class KidsModeController : public quorvel::PinAsker {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(int limitMinutes READ limitMinutes NOTIFY changed)
    Q_PROPERTY(QString limitText READ limitText NOTIFY changed)
    Q_PROPERTY(bool showUsage READ showUsage NOTIFY changed)
    Q_PROPERTY(double usageFraction READ usageFraction NOTIFY changed)
    Q_PROPERTY(QString usageText READ usageText NOTIFY changed)
    Q_PROPERTY(QVariantList limitChoices READ limitChoices NOTIFY changed)
    Q_PROPERTY(int currentChoice READ currentChoice NOTIFY changed)
public:
    explicit KidsModeController(QObject* parent = nullptr);
    bool enabled() const;
    int limitMinutes() const;
    QString limitText() const;
    bool showUsage() const;
    double usageFraction() const;
    QString usageText() const;
    QVariantList limitChoices() const;  // [{minutes, text, current}]
    int currentChoice() const;          // index of the current limit among the choices
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void pickLimit(int minutes);
    // Re-reads the stored values (today's use grows while the sheet is open).
    Q_INVOKABLE void refresh() { emit changed(); }

signals:
    void changed();
};

class SortMenuController : public quorvel::DialogController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER kind_ NOTIFY changed)
    Q_PROPERTY(int current READ current NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString currentIcon READ currentIcon NOTIFY changed)
public:
    using DialogController::DialogController;
    int current() const;
    QVariantList tiles() const;  // [{mode, text, icon, current}]
    QString currentIcon() const;
    // Stores the mode; the button redraws and the owning list re-sorts on modeChosen.
    Q_INVOKABLE void choose(int mode);
    // The tile that takes the initial focus on a TV: the current mode's, or the first.
    Q_INVOKABLE int initialFocusIndex() const;

signals:
    void changed();
    void modeChosen(int mode);

private:
    QString kind_ = QStringLiteral("movies");
};

class ContentRating : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    Q_INVOKABLE bool isAdult(const QString& adultFlag, const QString& name) const;
};


}  // namespace quorvel
