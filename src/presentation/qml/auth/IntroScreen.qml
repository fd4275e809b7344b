import QtQuick
import QtQuick.Layouts
import Quorvel

// "/intro": the server number, looked up in the server directory.
AppScreen {
    id: screen
    handlesBack: true
    IntroController { id: intro }
    Component.onCompleted: intro.opened()

    function submit() {
        Shell.hideKeyboard()
        intro.submit(serverNumber.text)
    }
    onBackRequested: {
        if (serverNumber.editing && Shell.keyboardVisible())
            Shell.hideKeyboard()
        else if (Shell.navigator.canPop)
            Shell.navigator.pop()
        else
            Shell.titleBar.close()
    }

    LanguageWidget {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 24 * Shell.unit
    }
    GridLayout {
        anchors.centerIn: parent
        columns: Shell.phone ? 1 : 2
        columnSpacing: 80 * Shell.unit
        rowSpacing: 32 * Shell.unit
        BrandBlock { Layout.alignment: Qt.AlignCenter }
        ColumnLayout {
            spacing: 20 * Shell.unit
            Layout.preferredWidth: 380 * Shell.unit
            PremiumTvTextField {
                id: serverNumber
                objectName: "serverNumberField"
                Layout.fillWidth: true
                label: Shell.tr("server_number", Shell.language)
                numeric: true
                initialFocus: true  // typing goes here at once, on the desktop and on a TV
                onSubmitted: screen.submit()
            }
            TvButton {
                objectName: "startButton"
                Layout.fillWidth: true
                text: Shell.tr("start", Shell.language)
                primary: true
                busy: intro.busy
                onActivated: screen.submit()
            }
            DemoHint { Layout.fillWidth: true }
            SignInWayButtons { Layout.fillWidth: true; Layout.topMargin: 8 * Shell.unit; current: "number" }
        }
    }
}
