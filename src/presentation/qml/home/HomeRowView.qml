import QtQuick
import QtQuick.Layouts
import Quorvel

// One row of the home screen: its title with an icon, the "›" arrow when the row leads to a
// screen of its own, and its cards in a horizontal list.
ColumnLayout {
    id: rowView
    property var row: ({})
    property int rowIndex: 0
    signal cardActivated(int index)
    signal arrowActivated()
    spacing: 8 * Shell.unit

    // Left and right move card by card inside the row (the list brings the next card into view);
    // at either end the key goes on to the screen.
    function step(index, delta) {
        const next = index + delta
        if (next < 0 || next >= cards.count)
            return false
        cards.positionViewAtIndex(next, ListView.Contain)
        const item = cards.itemAtIndex(next)
        if (item)
            item.forceActiveFocus()
        return item !== null
    }
    Layout.fillWidth: true

    RowLayout {
        Layout.fillWidth: true
        spacing: 8 * Shell.unit
        Icon { name: rowView.row.icon || ""; size: 22; color: Shell.theme.secondary }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: Shell.tr(rowView.row.key || "", Shell.language)
            color: "white"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 18 * Shell.scale
            font.bold: true
            horizontalAlignment: Text.AlignLeft
        }
        IconButton {
            objectName: "rowArrow_" + (rowView.row.key || "")
            visible: (rowView.row.arrowRoute || "") !== ""
            icon: Shell.rightToLeft ? "chevron_left" : "chevron_right"
            accessibleName: Shell.tr(rowView.row.key || "", Shell.language)
            implicitWidth: 36 * Shell.unit
            implicitHeight: 36 * Shell.unit
            onActivated: rowView.arrowActivated()
        }
    }
    ListView {
        keyNavigationEnabled: false
        id: cards
        objectName: "rowCards_" + (rowView.row.key || "")
        Layout.fillWidth: true
        readonly property string firstKind: rowView.row.cards && rowView.row.cards.length > 0 ? rowView.row.cards[0].kind : ""
        Layout.preferredHeight: (firstKind === "resume" || firstKind === "watched" ? 130 : 175) * Shell.unit + 12 * Shell.unit
        orientation: ListView.Horizontal
        spacing: 12 * Shell.unit
        clip: true
        // Every card of a row exists (at most twenty, or the library's own), so the arrow keys
        // reach them all.
        cacheBuffer: 100000
        topMargin: 6 * Shell.unit
        model: rowView.row.cards || []
        delegate: PosterCard {
            required property var modelData
            required property int index
            objectName: "card_" + (rowView.row.key || "") + "_" + index  // qmllint disable unqualified
            item: modelData
            onActivated: rowView.cardActivated(index)  // qmllint disable unqualified
            Keys.onLeftPressed: (event) => event.accepted = rowView.step(index, Shell.rightToLeft ? 1 : -1)  // qmllint disable unqualified
            Keys.onRightPressed: (event) => event.accepted = rowView.step(index, Shell.rightToLeft ? -1 : 1)  // qmllint disable unqualified
        }
    }
}
