#pragma once

// The program's own on-screen keyboard, for a remote that cannot type: the keys in rows (letters
// and digits, the symbols of addresses, "://" and ".com", shift, delete, space, done; a second
// page of symbols), the key the arrows are on, and the text being typed. Up and Down go to the
// key of the next row nearest below or above the current one; OK presses it. The text is edited
// at its end, as a remote types; the field it belongs to takes it over as it changes.

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quorvel {

class OnScreenKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [[{ label, action, span, name }]]: `action` is "insert" (its label goes in), "shift",
    // "page", "delete", "space" or "done"; `span` in key widths; `name` a translation key for
    // what a screen reader says of a key without a letter.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY layoutChanged)
    Q_PROPERTY(int row READ row NOTIFY moved)
    Q_PROPERTY(int column READ column NOTIFY moved)
    Q_PROPERTY(bool shifted READ shifted NOTIFY layoutChanged)
    Q_PROPERTY(bool symbols READ symbols NOTIFY layoutChanged)
    // The widest row, in key widths.
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    struct Key {
        QString label;
        QString action;
        double span = 1;
        QString name;
    };

    explicit OnScreenKeys(QObject* parent = nullptr);

    QVariantList rows() const;
    int row() const { return row_; }
    int column() const { return column_; }
    bool shifted() const { return shifted_; }
    bool symbols() const { return symbols_; }
    double width() const;
    QString text() const { return text_; }
    void setText(const QString& text);

    // The keys as they are now.
    const std::vector<std::vector<Key>>& layout() const { return layout_; }
    const Key& current() const { return layout_[size_t(row_)][size_t(column_)]; }

    // Moves to the next key in the arrow's direction; false at the keyboard's edge.
    Q_INVOKABLE bool move(int key);
    // Puts the arrows on a key (a pointer over it).
    Q_INVOKABLE void moveTo(int row, int column);
    // Presses the current key; true when it was "done".
    Q_INVOKABLE bool press();
    // What a hardware keyboard typed while the keys are shown.
    Q_INVOKABLE void type(const QString& typed);
    Q_INVOKABLE void erase();
    // Starts over on the first page, unshifted, on the first letter, with this text.
    Q_INVOKABLE void reset(const QString& text);

signals:
    void layoutChanged();
    void moved();
    void textChanged();
    void done();

private:
    void build();
    double centreOf(int row, int column) const;

    std::vector<std::vector<Key>> layout_;
    int row_ = 1;
    int column_ = 0;
    bool shifted_ = false;
    bool symbols_ = false;
    QString text_;
};

}  // namespace quorvel
