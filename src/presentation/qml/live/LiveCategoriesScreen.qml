import Quorvel

// Route "/categories-live": the live categories, with the live search and the programme guide
// in the header (marked while the full guide is being updated).
CategoriesScreen {
    objectName: "liveCategoriesScreen"
    kind: "live"
    headerActions: [
        IconButton {
            objectName: "liveSearchButton"
            icon: "search"
            accessibleName: Shell.tr("search", Shell.language)
            onActivated: Shell.navigator.push("/search-live", {})
        },
        IconButton {
            objectName: "guideButton"
            icon: "calendar_view_day"
            accessibleName: Shell.tr("program_guide", Shell.language)
            onActivated: Shell.navigator.push("/epg-grid", {})
        },
        GuideStatusMark {}
    ]
}
