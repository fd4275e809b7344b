import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The profile dialog: switch to another saved profile, remove one, or add one (which signs out).
TvDialog {
    id: dialog
    objectName: "manageUsersDialog"
    width: Math.min(620 * Shell.unit, (parent ? parent.width : 700) - 32)
    closePolicy: Popup.CloseOnEscape

    ProfilesController {
        id: profiles
        dialog: true
        onSwitched: dialog.close()
    }
    property int removeIndex: -1

    onOpened: {
        profiles.load()
        Qt.callLater(() => { if (!FocusNav.focusInitial(scope)) FocusNav.move(scope, Qt.Key_Down) }) // qmllint disable type
    }
    contentItem: FocusScope {
        id: scope
        implicitHeight: column.implicitHeight
        LayoutMirroring.enabled: Shell.rightToLeft
        LayoutMirroring.childrenInherit: true
        readonly property bool mirrorKeys: Shell.rightToLeft
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Left || event.key === Qt.Key_Right || event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                event.accepted = FocusNav.move(scope, event.key)
        }
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12 * Shell.unit
            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: Shell.tr("manage_users", Shell.language)
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 20 * Shell.scale; font.bold: true
                }
                IconButton { objectName: "manageUsersClose"; icon: "close"; accessibleName: Shell.tr("close", Shell.language); onActivated: dialog.close() }
            }
            Text {
                textFormat: Text.PlainText
                visible: profiles.loaded && profiles.profiles.length === 0
                text: Shell.tr("no_saved_users", Shell.language)
                color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale
            }
            Repeater {
                model: profiles.profiles
                delegate: FocusScope {
                    id: entry
                    required property var modelData
                    required property int index
                    property bool focusTarget: !modelData.active
                    property bool initialFocus: index === 0
                    objectName: "manageEntry" + index
                    Layout.fillWidth: true
                    implicitHeight: 72 * Shell.unit
                    activeFocusOnTab: !modelData.active
                    // qmllint disable unqualified
                    function choose() { profiles.switchTo(entry.index) }
                    function askToRemove() { dialog.removeIndex = entry.index; confirm.open() }
                    // qmllint enable unqualified
                    Keys.onPressed: (event) => {
                        if (FocusNav.isOkKey(event.key)) {
                            entry.choose()
                            event.accepted = true
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 12
                        color: entry.activeFocus ? "#2b3242" : "#1d222c"
                        FocusRing { shown: entry.activeFocus }
                    }
                    MouseArea { anchors.fill: parent; enabled: !entry.modelData.active; onClicked: entry.choose() }
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 10 * Shell.unit
                        spacing: 12 * Shell.unit
                        Avatar { initials: entry.modelData.initials; tint: entry.modelData.color; width: 48 * Shell.unit }
                        Column {
                            Layout.fillWidth: true
                            Text { textFormat: Text.PlainText; text: entry.modelData.name; color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 17 * Shell.scale; font.bold: true; elide: Text.ElideRight; width: parent.width }
                            Text { objectName: "manageDetail" + entry.modelData.index; textFormat: Text.PlainText; visible: text !== ""; text: entry.modelData.detail; color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale }
                        }
                        Text {
                            textFormat: Text.PlainText
                            visible: entry.modelData.active
                            objectName: "activeMarker" + entry.index
                            text: Shell.tr("active", Shell.language)
                            color: Shell.theme.successAccent.lighter(1.8); font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale; font.bold: true
                        }
                        TvButton {
                            visible: !entry.modelData.active
                            objectName: "manageRemove" + entry.index
                            text: Shell.tr("remove_user", Shell.language)
                            danger: true
                            onActivated: entry.askToRemove()
                        }
                    }
                }
            }
            TvButton {
                objectName: "manageAddUser"
                Layout.alignment: Qt.AlignHCenter
                text: Shell.tr("add_user", Shell.language)
                icon: "person_add"
                primary: true
                onActivated: { profiles.addUser(); dialog.close() }
            }
        }
    }
    ConfirmDialog {
        id: confirm
        objectName: "confirmRemoveDialog"
        parent: dialog.parent
        titleKey: "confirm_remove"
        textKey: "confirm_remove_user"
        confirmKey: "remove"
        danger: true
        onConfirmed: profiles.remove(dialog.removeIndex)
    }
    ProgressDialog { parent: dialog.parent; visible: profiles.switching }
}
