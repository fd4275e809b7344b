import QtQuick
import QtQuick.Layouts
import Quorvel

// The stream quality preference and its adaptive switch; the current quality has a check and
// takes the focus.
BottomSheet {
    id: sheet
    required property PlayerControls controls
    readonly property var qualities: [
        { value: "auto", key: "quality_auto" }, { value: "fhd1080", key: "quality_1080p" },
        { value: "hd720", key: "quality_720p" }, { value: "sd480", key: "quality_480p" }]
    onOpened: Qt.callLater(() => { // qmllint disable type
        for (let i = 0; i < tiles.count; ++i)
            if (tiles.itemAt(i) && tiles.itemAt(i).value === sheet.controls.quality) tiles.itemAt(i).forceActiveFocus()
    })
    contentItem: DialogColumn {
        objectName: "qualitySheet"
        title: Shell.tr("stream_quality", Shell.language)
        Repeater {
            id: tiles
            model: sheet.qualities
            delegate: SheetRow {
                required property var modelData
                readonly property string value: modelData.value
                objectName: "quality_" + modelData.value
                title: Shell.tr(modelData.key, Shell.language)
                icon: "high_quality"
                // qmllint disable unqualified
                marked: value === sheet.controls.quality
                checkMark: marked
                onClicked: {
                    sheet.controls.setQuality(value)
                    sheet.close()
                }
                // qmllint enable unqualified
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: "#3a4152" }
        SheetRow {
            objectName: "adaptiveQualityRow"
            title: Shell.tr("adaptive_quality", Shell.language)
            hint: Shell.tr("adaptive_quality_hint", Shell.language)
            showSwitch: true
            switchOn: sheet.controls.adaptiveQuality
            onClicked: sheet.controls.setAdaptiveQuality(!sheet.controls.adaptiveQuality)
        }
    }
}
