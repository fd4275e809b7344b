import QtQuick
import Quorvel

// A full-area message with an icon, a title, a hint and a retry button. The variants
// "serverDown" and "streamUnavailable" bring their own texts.
Item {
    id: view
    property string variant
    property string titleKey: variant === "serverDown" ? "server_down"
                              : variant === "streamUnavailable" ? "stream_unavailable" : "something_went_wrong"
    property string hintKey: variant === "serverDown" ? "server_down_hint"
                             : variant === "streamUnavailable" ? "stream_unavailable_hint" : ""
    property string icon: variant === "streamUnavailable" ? "videocam_off" : "cloud_off"
    signal retry()

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560 * Shell.unit)
        spacing: 16 * Shell.unit
        Icon { name: view.icon; size: 72; color: Shell.theme.error; anchors.horizontalCenter: parent.horizontalCenter }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: Shell.tr(view.titleKey, Shell.language)
            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 22 * Shell.scale; font.bold: true
            horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: view.hintKey !== ""
            text: Shell.tr(view.hintKey, Shell.language)
            color: "#b8bfcc"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale
            horizontalAlignment: Text.AlignHCenter; wrapMode: Text.WordWrap
        }
        TvButton {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Shell.tr("retry", Shell.language)
            icon: "refresh"
            primary: true
            initialFocus: true
            onActivated: view.retry()
        }
    }
}
