import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The top of the player's controls: back (on demand), the stream's health, the title and the
// sleep timer's countdown in the middle; the aspect, speed (on demand), "more" and minimise
// (live) buttons at the end.
Item {
    id: bar
    objectName: "playerTitleBar"
    required property PlayerController player
    readonly property PlayerControls controls: bar.player.controls
    readonly property VideoCubit video: bar.player.video as VideoCubit
    signal moreRequested()
    implicitHeight: 72 * Shell.unit

    function focusMore() { moreButton.forceActiveFocus() }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#cc000000" }
            GradientStop { position: 1; color: "#00000000" }
        }
    }
    IconButton {
        objectName: "backButton"
        visible: !bar.player.live
        anchors.left: parent.left
        anchors.leftMargin: 16 * Shell.unit
        anchors.verticalCenter: parent.verticalCenter
        icon: Shell.rightToLeft ? "arrow_forward" : "arrow_back"
        accessibleName: Shell.tr("back", Shell.language)
        onActivated: bar.player.close()
    }
    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 80 * Shell.unit
        anchors.rightMargin: 80 * Shell.unit + (buttons.width - 64 * Shell.unit)
        y: 20 * Shell.unit
        spacing: 10 * Shell.unit
        Item { Layout.fillWidth: true }
        Rectangle {  // stream health
            objectName: "streamHealthDot"
            visible: bar.player.supervised
            width: 9; height: 9; radius: 4.5
            color: bar.player.health === "poor" ? "#E74C3C" : bar.player.health === "fair" ? "#F1C40F" : "#2ECC71"
            ToolTip.visible: dotHover.hovered
            ToolTip.text: Shell.tr("stream_health_" + bar.player.health, Shell.language)
            HoverHandler { id: dotHover }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "playerTitle"
            Layout.maximumWidth: bar.width * 0.5
            text: bar.player.title
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale; font.bold: true
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Rectangle {  // the sleep timer's countdown
            objectName: "sleepTimerChip"
            visible: bar.controls.sleepActive
            implicitWidth: chipRow.implicitWidth + 16 * Shell.unit
            implicitHeight: 26 * Shell.unit
            radius: height / 2
            color: "#b3000000"
            border.color: Shell.theme.primary
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 4 * Shell.unit
                Icon { name: "timer"; size: 16; color: "white" }
                Text {
                    textFormat: Text.PlainText
                    objectName: "sleepTimerChipText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.controls.sleepText(bar.controls.sleepRemaining)
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
                }
            }
        }
        Item { Layout.fillWidth: true }
    }
    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 16 * Shell.unit
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8 * Shell.unit
        IconButton {
            objectName: "aspectButton"
            icon: "aspect_ratio"
            accessibleName: Shell.tr("aspect_ratio", Shell.language) + " " + bar.video.aspectRatio
            ToolTip.visible: aspectHover.hovered
            ToolTip.text: bar.video.aspectRatio
            HoverHandler { id: aspectHover }
            onActivated: bar.controls.cycleAspect()
        }
        IconButton {
            objectName: "speedButton"
            visible: !bar.player.live
            icon: "slow_motion_video"
            accessibleName: Shell.tr("playback_speed", Shell.language)
            ToolTip.visible: speedHover.hovered
            ToolTip.text: Shell.tr("playback_speed", Shell.language)
            HoverHandler { id: speedHover }
            onActivated: bar.controls.cycleSpeed()
            Rectangle {  // the rate, when it is not 1
                objectName: "speedBadge"
                visible: bar.controls.speed !== 1
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: -4 * Shell.unit
                width: badgeText.implicitWidth + 8 * Shell.unit
                height: 16 * Shell.unit
                radius: height / 2
                color: Shell.theme.primary
                Text {
                    id: badgeText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: bar.controls.speed + "x"
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 10 * Shell.scale; font.bold: true
                }
            }
        }
        IconButton {
            id: moreButton
            objectName: "moreButton"
            icon: "more_vert"
            accessibleName: Shell.tr("more_options", Shell.language)
            onActivated: bar.moreRequested()
        }
        IconButton {
            objectName: "minimiseButton"
            visible: bar.player.live
            icon: "picture_in_picture_alt"
            accessibleName: Shell.tr("minimize", Shell.language)
            onActivated: bar.player.closeWith("minimize")
        }
    }
}
