import QtQuick
import QtQuick.Layouts
import Quorvel

// Text size (four chips, each drawn at its own size), reduced motion and high contrast; each
// choice is written at once.
BottomSheet {
    id: sheet
    objectName: "accessibilitySheet"
    required property SettingsController settings
    onClosed: sheet.settings.applyAccessibility()
    onOpened: Qt.callLater(() => { const chip = chips.itemAt(chips.currentIndex()); if (chip) chip.forceActiveFocus() }) // qmllint disable type

    contentItem: DialogColumn {
        title: Shell.tr("accessibility", Shell.language)
        Text {
            textFormat: Text.PlainText
            text: Shell.tr("text_size", Shell.language)
            color: "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8 * Shell.unit
            Repeater {
                id: chips
                model: sheet.settings.textScaleChoices
                function currentIndex() {
                    for (let i = 0; i < count; ++i)
                        if (sheet.settings.textScaleChoices[i].value === sheet.settings.textScale)
                            return i
                    return 1
                }
                // qmllint disable unqualified
                delegate: Pressable {
                    id: chip
                    required property var modelData
                    required property int index
                    objectName: "textScale_" + modelData.value
                    readonly property bool current: modelData.value === sheet.settings.textScale
                    accessibleName: modelData.label
                    implicitWidth: chipText.implicitWidth + 28 * Shell.unit
                    implicitHeight: 44 * Shell.unit
                    onActivated: sheet.settings.setTextScale(modelData.value)
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: chip.current ? Shell.theme.primary : "#2a3040"
                        FocusRing { shown: chip.activeFocus }
                    }
                    Text {
                        id: chipText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: chip.modelData.label
                        color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.unit * chip.modelData.factor
                    }
                }
                // qmllint enable unqualified
            }
        }
        SheetRow {
            objectName: "reducedMotionRow"
            title: Shell.tr("reduced_motion", Shell.language)
            hint: Shell.tr("reduced_motion_hint", Shell.language)
            showSwitch: true
            switchOn: sheet.settings.reducedMotion
            onClicked: sheet.settings.setReducedMotion(!sheet.settings.reducedMotion)
        }
        SheetRow {
            objectName: "highContrastRow"
            title: Shell.tr("high_contrast", Shell.language)
            hint: Shell.tr("high_contrast_hint", Shell.language)
            showSwitch: true
            switchOn: sheet.settings.highContrast
            onClicked: sheet.settings.setHighContrast(!sheet.settings.highContrast)
        }
        TvButton {
            objectName: "accessibilityDone"
            Layout.fillWidth: true
            primary: true
            text: Shell.tr("done", Shell.language)
            onActivated: sheet.close()
        }
    }
}
