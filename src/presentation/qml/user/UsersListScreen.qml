import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// "/users-list": the saved profiles to choose from at start.
AppScreen {
    id: screen
    ProfilesController { id: profiles }
    property int removeIndex: -1
    Component.onCompleted: profiles.load()

    RowLayout {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24 * Shell.unit
        spacing: 16 * Shell.unit
        Rectangle {
            width: 48 * Shell.unit; height: width; radius: width / 2; color: Shell.theme.primary
            Icon { anchors.centerIn: parent; name: "live_tv"; size: 26 }
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: Shell.tr("choose_user", Shell.language)
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 26 * Shell.scale; font.bold: true
        }
        IconButton {
            objectName: "usersAdd"
            icon: "person_add"
            accessibleName: Shell.tr("add_user", Shell.language)
            onActivated: profiles.addUser()
        }
    }
    LoadingWidget { anchors.centerIn: parent; visible: !profiles.loaded }
    Column {
        anchors.centerIn: parent
        visible: profiles.loaded && profiles.profiles.length === 0
        spacing: 20 * Shell.unit
        EmptyHint { textKey: "no_users_found"; icon: "person_off"; anchors.horizontalCenter: parent.horizontalCenter }
        TvButton {
            objectName: "emptyAddUser"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Shell.tr("add_user", Shell.language)
            primary: true
            initialFocus: true
            onActivated: profiles.addUser()
        }
    }
    GridView {
        keyNavigationEnabled: false
        id: grid
        objectName: "usersGrid"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 24 * Shell.unit
        visible: profiles.loaded && profiles.profiles.length > 0
        clip: true
        readonly property int columns: profiles.columnsFor(screen.width)
        cellWidth: width / columns
        cellHeight: cellWidth * 0.9
        model: profiles.profiles
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: grid.contentHeight > grid.height }
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            // qmllint disable unqualified
            width: grid.cellWidth
            height: grid.cellHeight
            function choose() { profiles.switchTo(cell.index) }
            function askToRemove() { screen.removeIndex = cell.index; confirm.open() }
            // qmllint enable unqualified
            ProfileCard {
                objectName: "profileCard" + cell.index
                anchors.fill: parent
                anchors.margins: 10 * Shell.unit
                profile: cell.modelData
                initialFocus: cell.index === 0
                onChosen: cell.choose()
                onRemoveRequested: cell.askToRemove()
            }
        }
    }
    ConfirmDialog {
        id: confirm
        objectName: "confirmRemoveDialog"
        titleKey: "confirm_remove"
        textKey: "confirm_remove_user"
        confirmKey: "remove"
        danger: true
        focusCancel: true
        onConfirmed: profiles.remove(screen.removeIndex)
    }
    ProgressDialog { visible: profiles.switching }
    // A removal rebuilds the cards: the focus goes to the first one rather than nowhere.
    Connections {
        target: profiles
        function onChanged() {
            if (screen.removeIndex >= 0 && !confirm.visible)
                Qt.callLater(() => { if (!grid.activeFocus) FocusNav.focusNamed(screen, "profileCard0"); screen.removeIndex = -1 }) // qmllint disable type
        }
    }
}
