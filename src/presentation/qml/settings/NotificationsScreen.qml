import QtQuick
import QtQuick.Layouts
import Quorvel

// The provider's messages, newest first. Cards take the focus so a remote can scroll them.
AppScreen {
    id: screen
    objectName: "notificationsScreen"
    readonly property ProviderMessagesController messages: ProviderMessagesController {}

    ColumnLayout {
        anchors.fill: parent
        spacing: 12 * Shell.unit
        AppScreenHeader {
            Layout.fillWidth: true
            title: Shell.tr("notifications", Shell.language)
            icon: "notifications"
            onBackActivated: screen.back()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Column {
                objectName: "noNotifications"
                anchors.centerIn: parent
                visible: screen.messages.notifications.length === 0
                spacing: 8 * Shell.unit
                EmptyHint { icon: "notifications_none"; textKey: "no_notifications" }
                Text {
                    textFormat: Text.PlainText
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Shell.tr("no_notifications_hint", Shell.language)
                    color: "#7b8394"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                }
            }
            ListView {
                keyNavigationEnabled: false
                objectName: "notificationList"
                anchors.fill: parent
                anchors.leftMargin: 24 * Shell.unit
                anchors.rightMargin: 24 * Shell.unit
                spacing: 12 * Shell.unit
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: screen.messages.notifications
                // qmllint disable unqualified
                delegate: Pressable {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "notificationCard_" + index
                    width: ListView.view.width
                    implicitHeight: content.implicitHeight + 28 * Shell.unit
                    initialFocus: index === 0
                    accessibleName: (modelData.title || "") + " " + (modelData.message || "")
                    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(card, 12)
                    Rectangle {
                        anchors.fill: parent
                        radius: 12 * Shell.unit
                        color: card.activeFocus ? "#2c3444" : "#1d222c"
                        FocusRing { shown: card.activeFocus }
                    }
                    RowLayout {
                        id: content
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.margins: 14 * Shell.unit
                        spacing: 14 * Shell.unit
                        Icon { Layout.alignment: Qt.AlignTop; name: "notifications"; size: 26; color: Shell.theme.secondary }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4 * Shell.unit
                            Text {
                                textFormat: Text.PlainText
                                objectName: "notificationTitle"
                                Layout.fillWidth: true
                                visible: card.modelData.title !== ""
                                text: card.modelData.title
                                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale; font.bold: true
                                wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                visible: card.modelData.message !== ""
                                text: card.modelData.message
                                color: "#dfe3ea"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
                                wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "notificationTime"
                                visible: card.modelData.time !== ""
                                text: card.modelData.time
                                color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale
                            }
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }
}
