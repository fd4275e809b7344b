import QtQuick
import Quorvel

// The provider's offers: one picture a page, 140 high; pages advance every 5 seconds when there
// are two or more and motion is not reduced, wrapping around; dots show and choose the page.
Item {
    id: carousel
    property var pictures: []
    signal offerActivated()
    readonly property int count: pictures.length
    visible: count > 0
    implicitHeight: count > 0 ? 140 * Shell.unit + (count > 1 ? 20 * Shell.unit : 0) : 0

    ListView {
        keyNavigationEnabled: false
        id: pages
        objectName: "offerPages"
        width: parent.width
        height: 140 * Shell.unit
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: Shell.reducedMotion ? 0 : 500
        clip: true
        model: carousel.pictures
        delegate: FocusScope {
            id: page
            required property var modelData
            required property int index
            readonly property bool focusTarget: true
            objectName: "offer" + index
            width: pages.width  // qmllint disable unqualified
            height: pages.height  // qmllint disable unqualified
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: Shell.tr("offers", Shell.language)
            Accessible.focusable: true
            Accessible.onPressAction: carousel.offerActivated()  // qmllint disable unqualified
            Keys.onPressed: (event) => {
                if (FocusNav.isOkKey(event.key)) {
                    carousel.offerActivated()  // qmllint disable unqualified
                    event.accepted = true
                }
            }
            onActiveFocusChanged: if (activeFocus) pages.currentIndex = index  // qmllint disable unqualified
            CustomCachedNetworkImage {
                anchors.fill: parent
                source: page.modelData
                fillMode: Image.PreserveAspectCrop
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                radius: 12 * Shell.unit
                FocusRing { shown: page.activeFocus }
            }
            MouseArea { anchors.fill: parent; onClicked: carousel.offerActivated() }  // qmllint disable unqualified
        }
    }
    Timer {
        interval: 5000
        repeat: true
        running: carousel.count > 1 && !Shell.reducedMotion && carousel.visible
        onTriggered: pages.currentIndex = (pages.currentIndex + 1) % carousel.count
    }
    Row {
        visible: carousel.count > 1
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: pages.bottom
        anchors.topMargin: 8 * Shell.unit
        spacing: 6 * Shell.unit
        Repeater {
            model: carousel.count
            delegate: Rectangle {
                id: dot
                required property int index
                width: (index === pages.currentIndex ? 20 : 8) * Shell.unit  // qmllint disable unqualified
                height: 8 * Shell.unit
                radius: height / 2
                color: index === pages.currentIndex ? Shell.theme.secondary : "#5a6275"  // qmllint disable unqualified
                TapHandler { onTapped: pages.currentIndex = dot.index }  // qmllint disable unqualified
            }
        }
    }
}
