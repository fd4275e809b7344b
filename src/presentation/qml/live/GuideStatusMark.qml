import QtQuick
import Quorvel

// A small mark beside the guide's entries while the full guide is being brought up to date (a
// turning arrow) or when that failed (a warning); nothing otherwise. Its place is kept either
// way, so that the header's buttons never shift under the user's hands.
Item {
    id: mark
    objectName: "guideStatusMark"
    readonly property GuideStatus status: GuideStatus {}
    readonly property bool showing: status.importing || status.failed
    Accessible.ignored: !showing
    implicitWidth: 28 * Shell.unit
    implicitHeight: 48 * Shell.unit
    Accessible.role: Accessible.Indicator
    Accessible.name: status.summary
    Icon {
        visible: mark.showing
        anchors.centerIn: parent
        name: mark.status.failed ? "error_outline" : "sync"
        size: 20
        color: mark.status.failed ? "#f0b429" : "#9aa3b5"
        RotationAnimation on rotation {
            running: mark.status.importing && !Shell.reducedMotion
            from: 360; to: 0; duration: 1500
            loops: Animation.Infinite
        }
    }
}
