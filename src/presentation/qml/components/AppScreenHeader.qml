import QtQuick
import QtQuick.Layouts
import Quorvel

// The header row of list and utility screens: back, optional icon, title, actions and, when the
// screen filters a list, a search field (inline in landscape, behind a magnifier in portrait).
Item {
    id: header
    property string title
    property string icon
    property bool initialFocus: false
    // Set to make the header search: the text is kept here and each change is reported.
    property bool searchable: false
    property string searchText: ""
    // The inline search field takes the screen's first focus (a search screen).
    property bool searchFirst: false
    default property alias actions: actionRow.data
    signal backActivated()
    signal searchChanged(string text)

    function setSearch(text) {
        if (searchText === text)
            return
        searchText = text
        searchChanged(text)
    }

    implicitHeight: 72 * Shell.unit
    onSearchTextChanged: if (inlineSearch.text !== searchText) inlineSearch.text = searchText

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16 * Shell.unit
        anchors.rightMargin: 16 * Shell.unit
        spacing: 12 * Shell.unit
        IconButton {
            objectName: "headerBack"
            icon: Shell.rightToLeft ? "arrow_forward" : "arrow_back"
            accessibleName: Shell.tr("back", Shell.language)
            initialFocus: header.initialFocus
            onActivated: header.backActivated()
        }
        Icon { visible: header.icon !== ""; name: header.icon; size: 28 }
        Text {
            textFormat: Text.PlainText
            objectName: "headerTitle"
            Layout.fillWidth: true
            text: header.title
            elide: Text.ElideRight
            maximumLineCount: 1
            color: "white"
            font.family: Shell.theme.fontFamily
            font.pixelSize: 22 * Shell.scale
            font.bold: true
            horizontalAlignment: Text.AlignLeft
        }
        Row { id: actionRow; spacing: 8 * Shell.unit }
        PremiumTvTextField {
            id: inlineSearch
            objectName: "headerSearchField"
            visible: header.searchable && !Shell.portrait
            Layout.preferredWidth: header.width * 0.4
            label: ""
            initialFocus: header.searchFirst
            onTextEdited: header.setSearch(text)
        }
        IconButton {
            id: searchButton
            objectName: "headerSearchButton"
            visible: header.searchable && Shell.portrait
            icon: "search"
            accessibleName: Shell.tr("search", Shell.language)
            onActivated: overlay.active = true
        }
    }
    Text {  // the hint inside the inline field
        textFormat: Text.PlainText
        visible: inlineSearch.visible && inlineSearch.text === ""
        text: Shell.tr("search", Shell.language)
        color: "#7b8394"
        font.family: Shell.theme.fontFamily
        font.pixelSize: 16 * Shell.scale
        x: inlineSearch.x + 30 * Shell.unit
        y: inlineSearch.y + inlineSearch.height - height - 14 * Shell.unit
    }
    Loader {
        id: overlay
        objectName: "floatingSearchLoader"
        active: false
        parent: header.Window.window ? header.Window.window.contentItem : header
        anchors.fill: parent
        // qmllint disable unqualified
        sourceComponent: FloatingSearchOverlay {
            text: header.searchText
            onTextEdited: (text) => header.setSearch(text)
            onClosed: {
                overlay.active = false
                header.setSearch("")
                searchButton.forceActiveFocus()  // the focus returns where the search began
            }
        }
        // qmllint enable unqualified
    }
    // Turning to landscape shows the inline field; an open overlay goes with it.
    Connections {
        target: Shell
        function onMetricsChanged() { if (!Shell.portrait) overlay.active = false }
    }
}
