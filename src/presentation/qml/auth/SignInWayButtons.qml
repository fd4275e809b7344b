import QtQuick
import QtQuick.Layouts
import Quorvel

// Under a sign-in form: the other ways to sign in (a server number only where a directory is set).
ColumnLayout {
    id: ways
    // The way of the screen this sits on: "number", "address" or "playlist".
    property string current
    spacing: 10 * Shell.unit
    SignInWays { id: signInWays }

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: Shell.tr("sign_in_other_way", Shell.language)
        color: "#b8bfcc"
        font.family: Shell.theme.fontFamily
        font.pixelSize: 14 * Shell.scale
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10 * Shell.unit
        TvButton {
            objectName: "wayNumber"
            Layout.fillWidth: true
            visible: ways.current !== "number" && signInWays.numberOffered
            text: Shell.tr("sign_in_way_number", Shell.language)
            onActivated: signInWays.open("number")
        }
        TvButton {
            objectName: "wayAddress"
            Layout.fillWidth: true
            visible: ways.current !== "address"
            text: Shell.tr("sign_in_way_address", Shell.language)
            onActivated: signInWays.open("address")
        }
        TvButton {
            objectName: "wayPlaylist"
            Layout.fillWidth: true
            visible: ways.current !== "playlist"
            text: Shell.tr("sign_in_way_playlist", Shell.language)
            onActivated: signInWays.open("playlist")
        }
    }
}
