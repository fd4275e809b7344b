import QtQuick
import QtQuick.Layouts
import Quorvel

// A channel's programmes in a sheet three quarters of the window high: logo, name and the
// guide's title with a close button, then the programmes (past ones the archive keeps first,
// playable), brought to the one on now; one not ended yet is recorded by choosing it.
BottomSheet {
    id: sheet
    property string streamId
    property string channelName
    property string icon
    readonly property ChannelProgrammesController programmes: ChannelProgrammesController {
        streamId: sheet.streamId
        channelName: sheet.channelName
    }
    height: (parent ? parent.height : 800) * 0.75
    y: parent ? parent.height - height : 0
    onOpened: {
        close.forceActiveFocus()
        list.placed = false
        list.placeAtNow()
    }

    contentItem: FocusScope {
        id: body
        readonly property bool mirrorKeys: Shell.rightToLeft
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down || event.key === Qt.Key_Left || event.key === Qt.Key_Right)
                event.accepted = FocusNav.move(body, event.key)
        }
        ColumnLayout {
            anchors.fill: parent
            spacing: 12 * Shell.unit
            RowLayout {
                Layout.fillWidth: true
                spacing: 12 * Shell.unit
                ChannelLogo {
                    Layout.preferredWidth: 48 * Shell.unit
                    Layout.preferredHeight: 48 * Shell.unit
                    source: sheet.icon
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: sheet.channelName
                        color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 17 * Shell.scale; font.bold: true
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: Shell.tr("program_guide", Shell.language)
                        color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
                    }
                }
                IconButton {
                    id: close
                    objectName: "programmesClose"
                    icon: "close"
                    accessibleName: "close"
                    onActivated: sheet.close()
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                LoadingWidget { anchors.centerIn: parent; visible: sheet.programmes.status === "loading" }
                Column {
                    objectName: "noProgrammes"
                    anchors.centerIn: parent
                    visible: sheet.programmes.status === "none"
                    spacing: 8 * Shell.unit
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "event_busy"; size: 48; color: "#5a6275" }
                    Text {
                        textFormat: Text.PlainText
                        text: Shell.tr("no_epg_available", Shell.language)
                        color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale; font.italic: true
                    }
                }
                ListView {
                    keyNavigationEnabled: false
                    id: list
                    objectName: "programmeList"
                    anchors.fill: parent
                    visible: sheet.programmes.status === "ready"
                    spacing: 6 * Shell.unit
                    clip: true
                    model: sheet.programmes.programmes
                // Once the programmes are there, the one on now comes to the top.
                property bool placed: false
                function placeAtNow() {
                    if (placed || count === 0)
                        return
                    placed = true
                    positionViewAtIndex(Math.max(0, sheet.programmes.nowIndex), ListView.Beginning)
                }
                onCountChanged: Qt.callLater(placeAtNow) // qmllint disable type
                // The cards are made again when a recording changes them: the chosen one keeps the focus.
                property int refocus: -1
                    // qmllint disable unqualified
                    delegate: ProgrammeCard {
                        required property var modelData
                        required property int index
                        objectName: "programme_" + index
                        width: list.width
                        programme: modelData
                        onActivated: {
                            if (playable) {
                                if (sheet.programmes.play(modelData.index))
                                    sheet.close()
                            } else if (recordable) {
                                list.refocus = index
                                if (sheet.programmes.record(modelData.index) !== "")
                                    Shell.toaster.showSnackbar("record", "recording_set")
                            }
                        }
                        // After the list has given the focus to its first card.
                        Component.onCompleted: if (index === list.refocus) Qt.callLater(takeFocusBack)
                        function takeFocusBack() {
                            list.refocus = -1
                            forceActiveFocus()
                        }
                    }
                    // qmllint enable unqualified
                }
            }
        }
    }
}
