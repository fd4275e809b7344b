import QtQuick
import QtQuick.Layouts
import Quorvel

// "/register-address": the provider's panel address with user name and password, on the desktop
// and by remote alike.
SignInFormScreen {
    id: screen
    title: Shell.tr("sign_in_address_title", Shell.language)
    busy: register.loading

    function submit() {
        Shell.hideKeyboard()
        register.submitAddress(address.text, username.text, password.text)
    }
    // On a keyboard, Enter moves on to the next empty field, or sends the form once it is filled.
    function next() {
        if (Shell.isTV)
            return
        if (address.text === "")
            address.forceActiveFocus(Qt.TabFocusReason)
        else if (username.text === "")
            username.forceActiveFocus(Qt.TabFocusReason)
        else if (password.text === "")
            password.forceActiveFocus(Qt.TabFocusReason)
        else
            screen.submit()
    }

    RegisterController { id: register }
    PremiumTvTextField {
        id: address
        objectName: "addressField"
        Layout.fillWidth: true
        label: Shell.tr("provider_address", Shell.language)
        initialFocus: true
        onSubmitted: screen.next()
    }
    PremiumTvTextField {
        id: username
        objectName: "usernameField"
        Layout.fillWidth: true
        label: Shell.tr("username", Shell.language)
        onSubmitted: screen.next()
    }
    PremiumTvTextField {
        id: password
        objectName: "passwordField"
        Layout.fillWidth: true
        label: Shell.tr("password", Shell.language)
        password: true
        onSubmitted: screen.submit()
    }
    TvButton {
        objectName: "addUserButton"
        Layout.fillWidth: true
        text: Shell.tr("login", Shell.language)
        primary: true
        enabled: !register.loading
        busy: register.loading
        onActivated: screen.submit()
    }
    DemoHint { Layout.fillWidth: true; way: "address" }
    SignInWayButtons { Layout.fillWidth: true; Layout.topMargin: 8 * Shell.unit; current: "address" }
}
