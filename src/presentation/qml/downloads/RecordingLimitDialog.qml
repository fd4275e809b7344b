import QtQuick
import Quorvel

// A recording whose time has come asks before it takes one connection more than the provider
// allows; closed without "Record", it is not recorded.
ConfirmDialog {
    id: dialog
    objectName: "recordingLimitDialog"
    property string asking
    readonly property RecordingLimitPrompt prompt: RecordingLimitPrompt {
        onAsked: {
            dialog.asking = dialog.prompt.recordingId
            dialog.message = dialog.prompt.message
            dialog.open()
        }
    }
    titleKey: "connection_limit_title"
    confirmKey: "record"
    onConfirmed: dialog.prompt.answer(dialog.asking, true)
    // After a confirmation has been taken (the dialog closes first).
    onClosed: {
        const id = dialog.asking
        Qt.callLater(function() { dialog.prompt.answer(id, false) })
    }
}
