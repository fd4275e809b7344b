import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The provider's support contacts; choosing one opens it as a link (only in a safe form).
TvDialog {
    id: dialog
    objectName: "supportDialog"
    closePolicy: Popup.CloseOnEscape
    width: Math.min(350 * Shell.unit, (parent ? parent.width : 400) * 0.9)
    readonly property ProviderMessagesController messages: ProviderMessagesController {}
    onOpened: Qt.callLater(() => { const row = rows.itemAt(0); if (row) row.forceActiveFocus() }) // qmllint disable type

    contentItem: DialogColumn {
        title: Shell.tr("support", Shell.language)
        Repeater {
            id: rows
            model: dialog.messages.contacts
            // qmllint disable unqualified
            delegate: SheetRow {
                required property var modelData
                required property int index
                objectName: "supportRow_" + index
                title: modelData.name
                icon: modelData.icon
                value: "↗"
                onClicked: {
                    const row = index
                    dialog.close()
                    dialog.messages.openContact(row)
                }
            }
            // qmllint enable unqualified
        }
        TvButton {
            objectName: "supportClose"
            Layout.fillWidth: true
            text: Shell.tr("close", Shell.language)
            icon: "close"
            onActivated: dialog.close()
        }
    }
}
