import QtQuick
import QtQuick.Layouts
import Quorvel

// The home screen: the server's identity and its buttons, the offers, the last channel, the
// entry cards, the library tiles and the rows of the catalogue and the library. Everything is a
// focus target the arrow keys reach.
AppScreen {
    id: screen
    readonly property HomeController home: HomeController {
        onRefreshRequested: refresh.open()
    }
    readonly property bool wide: width >= 600
    // { name, logo } of the last live channel, or empty.
    readonly property var lastChannel: screen.home.lastChannel
    property bool started: false
    onShown: {
        if (!started) {
            started = true
            home.start(screen.routeArguments)
        } else {
            home.returned()
        }
    }

    // Start-up measurements end with the first frame that shows the catalogue rows.
    property bool rowsPainted: false
    Connections {
        target: screen.rowsPainted ? null : screen.Window.window
        function onFrameSwapped() { screen.rowsPainted = screen.home.framePainted() }
    }

    ManageUsersDialog { id: manageUsers }
    // Back on home asks first; leaving shows "Who is watching?" read anew.
    handlesBack: true
    onBackRequested: leaveHome.open()
    ConfirmDialog {
        id: leaveHome
        objectName: "leaveHomeDialog"
        titleKey: "leave_home_title"
        textKey: "leave_home_text"
        confirmKey: "leave_home"
        focusCancel: true
        onConfirmed: Shell.navigator.replaceAll("/users-list")
    }
    SupportDialog { id: support }
    ProviderMessagesController { id: providerMessages }
    RefreshDialog {
        id: refresh
        onDone: { screen.home.refreshClosed(); screen.focusStart() }
        onLibraryReloadRequested: screen.home.refreshClosed()
    }

    Flickable {
        id: page
        objectName: "homePage"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48 * Shell.unit
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ColumnLayout {
            id: column
            x: 24 * Shell.unit
            y: 16 * Shell.unit
            width: page.width - 48 * Shell.unit
            spacing: 18 * Shell.unit

            // The header: logo, greeting and server name, clock, and the buttons.
            RowLayout {
                Layout.fillWidth: true
                spacing: 12 * Shell.unit
                CustomCachedNetworkImage {
                    implicitWidth: 48 * Shell.unit
                    implicitHeight: 48 * Shell.unit
                    source: screen.home.serverLogo
                    fillMode: Image.PreserveAspectFit
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Text {
                        textFormat: Text.PlainText
                        text: Shell.tr("welcome_back", Shell.language).toUpperCase()
                        color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale; font.bold: true
                        font.letterSpacing: 1.5
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "homeServerName"
                        Layout.fillWidth: true
                        text: screen.home.serverName
                        color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 22 * Shell.scale; font.bold: true
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                Column {
                    visible: screen.wide
                    Text {
                        id: clock
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 18 * Shell.scale; font.bold: true
                    }
                    Text {
                        id: date
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 12 * Shell.scale
                    }
                    Timer {
                        interval: 15000; repeat: true; running: true; triggeredOnStart: true
                        onTriggered: {
                            const now = new Date()
                            clock.text = Qt.formatTime(now, "hh:mm AP")
                            date.text = now.toLocaleDateString(Qt.locale(Shell.language), "ddd, d MMM")
                        }
                    }
                }
                IconButton {
                    objectName: "homeSearch"; icon: "search"
                    accessibleName: Shell.tr("search", Shell.language)
                    onActivated: screen.home.openRoute("/global-search")
                }
                IconButton {
                    id: bell
                    objectName: "homeNotifications"; icon: "notifications"
                    accessibleName: Shell.tr("notifications", Shell.language)
                    onActivated: screen.home.openRoute("/notifications")
                    // A dot while the provider has messages.
                    Rectangle {
                        objectName: "notificationsDot"
                        visible: providerMessages.hasNotifications
                        width: 10; height: 10; radius: 5
                        color: "#E74C3C"
                        anchors.right: bell.right
                        anchors.top: bell.top
                        anchors.margins: 6
                    }
                }
                IconButton {
                    objectName: "homeRefresh"; icon: "refresh"
                    accessibleName: Shell.tr("refresh", Shell.language)
                    onActivated: refresh.open()
                }
                IconButton {
                    objectName: "homeUsers"; icon: "group"
                    accessibleName: Shell.tr("manage_users", Shell.language)
                    onActivated: manageUsers.open()
                }
                IconButton {
                    objectName: "homeAccount"; icon: "person"
                    accessibleName: Shell.tr("account_info", Shell.language)
                    onActivated: screen.home.openRoute("/account-info")
                }
            }

            // Wide: two columns, five parts and three; portrait: one column.
            GridLayout {
                Layout.fillWidth: true
                columns: screen.wide ? 2 : 1
                columnSpacing: 24 * Shell.unit
                rowSpacing: 18 * Shell.unit
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 5
                    Layout.alignment: Qt.AlignTop
                    spacing: 14 * Shell.unit
                    OffersCarousel {
                        Layout.fillWidth: true
                        pictures: screen.home.offers
                        // An offer is the provider's advert: choosing it offers their contacts (none: nothing opens).
                        onOfferActivated: if (support.messages.hasSupportLinks) support.open()
                    }
                    LastChannelCard {
                        visible: !screen.wide && (screen.lastChannel.name || "") !== ""
                        channel: screen.lastChannel
                        onActivated: screen.home.openLastChannel()
                    }
                    SectionTitle { text: Shell.tr("browse", Shell.language) }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: screen.wide ? 3 : 2
                        columnSpacing: 14 * Shell.unit
                        rowSpacing: 14 * Shell.unit
                        EntryCard {
                            objectName: "entryLive"
                            Layout.fillWidth: true
                            Layout.columnSpan: screen.wide ? 1 : 2
                            icon: "live_tv"
                            title: Shell.tr("live", Shell.language)
                            subtitle: Shell.tr(screen.wide ? "live_channels" : "watch_live_channels", Shell.language)
                            tint: "#c62828"
                            initialFocus: true
                            onActivated: screen.home.openRoute("/categories-live")
                        }
                        EntryCard {
                            objectName: "entryMovies"
                            Layout.fillWidth: true
                            implicitHeight: (screen.wide ? 180 : 150) * Shell.unit
                            icon: "movie"
                            title: Shell.tr("movies", Shell.language)
                            subtitle: Shell.tr("on_demand", Shell.language)
                            tint: "#1565c0"
                            onActivated: screen.home.openRoute("/categories-movie")
                        }
                        EntryCard {
                            objectName: "entrySeries"
                            Layout.fillWidth: true
                            implicitHeight: (screen.wide ? 180 : 150) * Shell.unit
                            icon: "tv"
                            title: Shell.tr("series", Shell.language)
                            subtitle: Shell.tr("tv_shows", Shell.language)
                            tint: "#6a1b9a"
                            onActivated: screen.home.openRoute("/categories-series")
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                    Layout.alignment: Qt.AlignTop
                    spacing: 14 * Shell.unit
                    LastChannelCard {
                        objectName: "lastChannelCard"
                        visible: screen.wide && (screen.lastChannel.name || "") !== ""
                        channel: screen.lastChannel
                        onActivated: screen.home.openLastChannel()
                    }
                    SectionTitle { text: Shell.tr("library", Shell.language) }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 2
                        columnSpacing: 14 * Shell.unit
                        rowSpacing: 14 * Shell.unit
                        LibraryTile {
                            objectName: "tileCatchUp"; icon: "history"; title: Shell.tr("catch_up", Shell.language)
                            onActivated: screen.home.openRoute("/catchup")
                        }
                        LibraryTile {
                            objectName: "tileFavorites"; icon: "favorite"; title: Shell.tr("favorites", Shell.language)
                            onActivated: screen.home.openRoute("/favourite")
                        }
                        LibraryTile {
                            objectName: "tileDownloads"; icon: "download"; title: Shell.tr("downloads", Shell.language)
                            onActivated: screen.home.openRoute("/downloads")
                        }
                        LibraryTile {
                            objectName: "tileSettings"; icon: "settings"; title: Shell.tr("settings", Shell.language)
                            onActivated: screen.home.openRoute("/settings")
                        }
                    }
                }
            }

            Repeater {
                objectName: "homeRows"
                model: screen.home.rows
                delegate: HomeRowView {
                    required property var modelData
                    required property int index
                    objectName: "homeRow_" + modelData.key
                    row: modelData
                    rowIndex: index
                    onCardActivated: (card) => screen.home.openCard(index, card)  // qmllint disable unqualified
                    onArrowActivated: screen.home.openRoute(modelData.arrowRoute)  // qmllint disable unqualified
                }
            }
        }
    }
}
