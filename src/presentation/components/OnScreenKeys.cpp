/*
 * Keeps an on-screen keyboard as rows of keys and edits a text through them. build() makes the
 * rows from two flags, shifted and symbols, so a change to either takes effect only once build()
 * has run again. The position, a row and a column, has to name an existing key at all times, since
 * current() indexes the layout unchecked; build() clamps it and the move methods check their
 * target first. press() acts on the current key's action, and its edits, like those of type() and
 * erase(), reach the text through setText(), which tells listeners only about real changes.
 */
#include "presentation/components/OnScreenKeys.h"

#include <QVariantMap>

#include <cmath>
#include <limits>

namespace quorvel {

namespace {

using Key = OnScreenKeys::Key;
using Row = std::vector<Key>;

// Makes one insert key of width 1 per UTF-16 code unit, so the string may hold only characters of
// the basic plane; a surrogate pair would be split over two keys.
Row singles(const QString& keys)
{
    Row row;
    for (const QChar c : keys)
        row.push_back({QString(c), QStringLiteral("insert"), 1, {}});
    return row;
}

Row joined(Row row, const std::vector<Key>& more)
{
    row.insert(row.end(), more.begin(), more.end());
    return row;
}

// For these keys the label is not text to insert: press() goes by the action, and only "insert"
// puts its label into the text.
const Key kDelete{QStringLiteral("backspace"), QStringLiteral("delete"), 1, QStringLiteral("keyboard_delete")};
const Key kShift{QStringLiteral("keyboard_capslock"), QStringLiteral("shift"), 2, QStringLiteral("keyboard_shift")};
const Key kSpace{QStringLiteral("space_bar"), QStringLiteral("space"), 2, QStringLiteral("keyboard_space")};
const Key kDone{QStringLiteral("check"), QStringLiteral("done"), 2, QStringLiteral("keyboard_done")};

}  // namespace

OnScreenKeys::OnScreenKeys(QObject* parent) : QObject(parent) { build(); }

void OnScreenKeys::build()
{
    // Every row is eleven key widths, so that Up and Down land where the eye expects.
    const Key page = symbols_ ? Key{QStringLiteral("abc"), QStringLiteral("page"), 2, QStringLiteral("keyboard_letters")}
                              : Key{QStringLiteral("?123"), QStringLiteral("page"), 2, QStringLiteral("keyboard_symbols")};
    const Row bottom = {page,
                        {QStringLiteral("@"), QStringLiteral("insert"), 1, {}},
                        {QStringLiteral("://"), QStringLiteral("insert"), 2, {}},
                        {QStringLiteral(".com"), QStringLiteral("insert"), 2, {}},
                        kSpace,
                        kDone};
    // Ten digits and delete make the eleven widths. Below, shift (2), seven letters and two marks
    // make eleven as well, though that row has only ten keys.
    const Row digits = joined(singles(QStringLiteral("1234567890")), {kDelete});
    if (symbols_) {
        layout_ = {digits, singles(QStringLiteral("!?=&%~+#$*,")), singles(QStringLiteral("()[]{}<>'\";")),
                   singles(QStringLiteral("^|\\`€£°§¡¿·")), bottom};
    } else {
        const auto cased = [this](const QString& letters) { return shifted_ ? letters.toUpper() : letters; };
        layout_ = {digits, singles(cased(QStringLiteral("qwertyuiop")) + QLatin1Char('-')),
                   singles(cased(QStringLiteral("asdfghjkl")) + QStringLiteral(":_")),
                   joined({kShift}, singles(cased(QStringLiteral("zxcvbnm")) + QStringLiteral("./"))), bottom};
    }
    // The row is clamped first because the column's limit is read from that row. This keeps
    // current() valid whatever layout was just built.
    row_ = std::min<int>(row_, int(layout_.size()) - 1);
    column_ = std::min<int>(column_, int(layout_[size_t(row_)].size()) - 1);
    emit layoutChanged();
}

QVariantList OnScreenKeys::rows() const
{
    QVariantList rows;
    for (const Row& row : layout_) {
        QVariantList keys;
        for (const Key& key : row)
            keys.append(QVariantMap{{QStringLiteral("label"), key.label},
                                    {QStringLiteral("action"), key.action},
                                    {QStringLiteral("span"), key.span},
                                    {QStringLiteral("name"), key.name}});
        rows.append(QVariant(keys));
    }
    return rows;
}

double OnScreenKeys::width() const
{
    double widest = 0;
    for (const Row& row : layout_) {
        double w = 0;
        for (const Key& key : row)
            w += key.span;
        widest = std::max(widest, w);
    }
    return widest;
}

// Returning early on an equal text keeps a field bound both ways from notifying in circles.
void OnScreenKeys::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    emit textChanged();
}

// Measured in key widths from the left edge. In the bottom row the page key spans 0 to 2 and has
// its centre at 1, "@" has it at 2.5 and "://" at 4.
double OnScreenKeys::centreOf(int row, int column) const
{
    double left = 0;
    const Row& keys = layout_[size_t(row)];
    for (int i = 0; i < column; ++i)
        left += keys[size_t(i)].span;
    return left + keys[size_t(column)].span / 2;
}

bool OnScreenKeys::move(int key)
{
    const int rows = int(layout_.size());
    const int columns = int(layout_[size_t(row_)].size());
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        const int next = column_ + (key == Qt::Key_Left ? -1 : 1);
        if (next < 0 || next >= columns)
            return false;
        column_ = next;
        emit moved();
        return true;
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const int nextRow = row_ + (key == Qt::Key_Up ? -1 : 1);
    if (nextRow < 0 || nextRow >= rows)
        return false;
    // The key of that row whose middle is nearest to this one's.
    const double centre = centreOf(row_, column_);
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = 0; i < int(layout_[size_t(nextRow)].size()); ++i) {
        const double distance = std::abs(centreOf(nextRow, i) - centre);
        // The small margin lets the leftmost key win a tie despite rounding. Up from space (centre
        // 8) finds "n" at 7.5 and "m" at 8.5, both 0.5 away, and takes "n".
        if (distance < bestDistance - 1e-9) {
            bestDistance = distance;
            best = i;
        }
    }
    row_ = nextRow;
    column_ = best;
    emit moved();
    return true;
}

void OnScreenKeys::moveTo(int row, int column)
{
    if (row < 0 || row >= int(layout_.size()) || column < 0 || column >= int(layout_[size_t(row)].size()))
        return;
    row_ = row;
    column_ = column;
    emit moved();
}

bool OnScreenKeys::press()
{
    // A copy, because current() refers into layout_, which build() replaces while the press is
    // still being handled.
    const Key key = current();
    if (key.action == QLatin1String("insert")) {
        setText(text_ + key.label);
        // Shift holds for one letter.
        if (shifted_ && key.label.size() == 1 && key.label.at(0).isLetter()) {
            // Digits, punctuation, "://" and ".com" do not get here, so shift stays on until a
            // letter is typed.
            shifted_ = false;
            build();
        }
    } else if (key.action == QLatin1String("space")) {
        setText(text_ + QLatin1Char(' '));
    } else if (key.action == QLatin1String("delete")) {
        erase();
    } else if (key.action == QLatin1String("shift")) {
        shifted_ = !shifted_;
        build();
    } else if (key.action == QLatin1String("page")) {
        symbols_ = !symbols_;
        // Coming back to the letters thus starts in lower case.
        shifted_ = false;
        build();
    } else if (key.action == QLatin1String("done")) {
        emit done();
        return true;
    }
    return false;
}

// Works on whole code points, so a character made of two code units is kept or dropped as one.
// Control characters are dropped: "a" followed by a carriage return adds just "a".
void OnScreenKeys::type(const QString& typed)
{
    QString kept;
    for (const char32_t c : typed.toUcs4())
        if (QChar::isPrint(c))
            kept += QString::fromUcs4(&c, 1);
    if (!kept.isEmpty())
        setText(text_ + kept);
}

void OnScreenKeys::erase()
{
    if (text_.isEmpty())
        return;
    // A character outside the basic plane is two code units: both go.
    const int cut = text_.size() >= 2 && text_.at(text_.size() - 1).isLowSurrogate() && text_.at(text_.size() - 2).isHighSurrogate() ? 2 : 1;
    setText(text_.left(text_.size() - cut));
}

// The flags and the position are set before build(), which reads them; row 1, column 0 is then
// "q". textChanged follows only if the text differs from the one held.
void OnScreenKeys::reset(const QString& text)
{
    symbols_ = false;
    shifted_ = false;
    row_ = 1;
    column_ = 0;
    build();
    emit moved();
    setText(text);
}

}  // namespace quorvel
