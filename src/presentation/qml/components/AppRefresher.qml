import QtQuick
import QtQuick.Controls
import Quorvel

// Pull-to-refresh around a grid or list: pulling the content down past the 60-pixel header asks
// for a refresh (refreshRequested); the screen calls done() when it ends, and the "completed"
// mark stays 600 ms.
Item {
    id: refresher
    property Flickable target
    signal refreshRequested()
    property bool refreshing: false
    property bool completed: false
    readonly property int headerHeight: 60

    function done() {
        refreshing = false
        completed = true
        completedTimer.restart()
    }
    Timer { id: completedTimer; interval: 600; onTriggered: refresher.completed = false }
    Connections {
        target: refresher.target
        function onDragEnded() {
            if (!refresher.refreshing && refresher.target.contentY < -refresher.headerHeight) {
                refresher.refreshing = true
                refresher.refreshRequested()
            }
        }
    }
    Item {
        width: parent.width
        height: refresher.headerHeight
        visible: refresher.refreshing || refresher.completed || (refresher.target && refresher.target.contentY < 0)
        BusyIndicator { anchors.centerIn: parent; running: refresher.refreshing; visible: running; height: 40; width: 40 }
        Icon { anchors.centerIn: parent; visible: refresher.completed; name: "check_circle"; color: Shell.theme.secondary }
    }
}
