import QtQuick
import Quorvel

// The guide's own header button: what the full guide's update is doing or when it was last
// made ("Guide updated 17:45"; a failure's reason is read out and shown in the settings);
// pressing it brings the guide up to date now.
TvButton {
    id: button
    objectName: "guideStatusButton"
    readonly property GuideStatus status: GuideStatus {}
    busy: status.importing
    icon: status.failed ? "error_outline" : "refresh"
    text: status.shortSummary !== "" ? status.shortSummary : Shell.tr("guide_update_now", Shell.language)
    accessibleName: Shell.tr("guide_update_now", Shell.language) + (status.summary !== "" ? ". " + status.summary : "")
    onActivated: status.refresh()
}
