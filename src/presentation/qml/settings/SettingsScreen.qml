import QtQuick
import QtQuick.Layouts
import Quorvel

// The user's preferences in sections beside the profile card (above it on a narrow window),
// with the backup of the profile's library. Choice rows open a sheet with the options; switches flip at once.
AppScreen {
    id: screen
    objectName: "settingsScreen"
    readonly property SettingsController settings: SettingsController {}
    readonly property ProviderMessagesController messages: ProviderMessagesController {}
    readonly property BackupController backups: BackupController { id: backups }
    readonly property bool wide: width >= 600 * Shell.unit

    // One choice sheet serves the four choice rows.
    property string choosing
    function choose(what, titleKey, choices, current) {
        screen.choosing = what
        choiceSheet.titleKey = titleKey
        choiceSheet.choices = choices
        choiceSheet.current = current
        choiceSheet.open()
    }
    // Restoring: which backup, then merged or replacing.
    ChoiceSheet {
        id: backupFiles
        objectName: "backupFileSheet"
        parent: screen.Window.window ? screen.Window.window.contentItem : screen
        titleKey: "backup_choose"
        onChosen: (value) => {
            backupMode.path = value
            backupMode.open()
        }
    }
    ChoiceSheet {
        id: backupMode
        objectName: "backupModeSheet"
        property string path
        parent: screen.Window.window ? screen.Window.window.contentItem : screen
        titleKey: "backup_how"
        current: "merge"
        choices: [
            { value: "merge", label: Shell.tr("backup_merge", Shell.language) },
            { value: "replace", label: Shell.tr("backup_replace", Shell.language) }
        ]
        onChosen: (value) => {
            if (!backups.carriesAccount(backupMode.path)) {
                backups.restore(backupMode.path, value === "replace")
                return
            }
            backupPassphrase.sealing = false
            backupPassphrase.path = backupMode.path
            backupPassphrase.replace = value === "replace"
            backupPassphrase.open()
        }
    }
    BackupPassphraseDialog { id: backupPassphrase; backups: screen.backups }
    ChoiceSheet {
        id: choiceSheet
        objectName: "settingsChoiceSheet"
        parent: screen.Window.window ? screen.Window.window.contentItem : screen
        onChosen: (value) => {
            switch (screen.choosing) {
            case "player": screen.settings.setPlayer(value); break
            case "format": screen.settings.setStreamFormat(value); break
            case "refresh": screen.settings.setAutoRefresh(Number(value)); break
            case "backBuffer": screen.settings.setBackBufferMinutes(Number(value)); break
            case "recordBefore": screen.settings.setRecordingBefore(Number(value)); break
            case "recordAfter": screen.settings.setRecordingAfter(Number(value)); break
            case "language": screen.settings.setLanguage(value); break
            case "audioLanguage": screen.settings.setAudioLanguage(value); break
            case "subtitleLanguage": screen.settings.setSubtitleLanguage(value); break
            }
        }
    }
    function languageChoices() {
        const list = []
        for (const l of Shell.languages)
            list.push({ value: l.code, label: l.name })
        return list
    }
    SupportDialog { id: support }
    GuideSourceDialog { id: guideSource }
    readonly property GuideStatus guideStatus: GuideStatus {}
    ManageUsersDialog { id: manageUsers }
    ParentalDialog { id: parental }
    KidsModeSheet { id: kids; parent: screen.Window.window ? screen.Window.window.contentItem : screen }
    SubtitleAppearanceSheet {
        id: subtitles
        settings: screen.settings
        parent: screen.Window.window ? screen.Window.window.contentItem : screen
    }
    AccessibilitySheet {
        id: accessibility
        settings: screen.settings
        parent: screen.Window.window ? screen.Window.window.contentItem : screen
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8 * Shell.unit
        AppScreenHeader {
            Layout.fillWidth: true
            title: Shell.tr("settings", Shell.language)
            icon: "settings"
            onBackActivated: screen.back()
            IconButton {
                objectName: "settingsSupport"
                visible: screen.messages.hasSupportLinks
                icon: "support_agent"
                accessibleName: Shell.tr("support", Shell.language)
                onActivated: support.open()
            }
            IconButton {
                objectName: "settingsLogOut"
                icon: "logout"
                accessibleName: Shell.tr("log_out", Shell.language)
                onActivated: screen.settings.logOut()
            }
        }
        GridLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 16 * Shell.unit
            Layout.rightMargin: 16 * Shell.unit
            columns: screen.wide ? 2 : 1
            columnSpacing: 20 * Shell.unit
            UserProfileCard {
                visible: screen.wide
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: (screen.width - 52 * Shell.unit) / 2
            }
            Flickable {
                id: sectionsView
                objectName: "settingsSections"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: sections.implicitHeight + 24 * Shell.unit
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ColumnLayout {
                    id: sections
                    width: sectionsView.width
                    spacing: 16 * Shell.unit
                    UserProfileCard {
                        visible: !screen.wide
                        Layout.fillWidth: true
                        Layout.preferredHeight: 280 * Shell.unit
                    }
                    SettingsSection {
                        titleKey: "section_preferences"
                        SheetRow {
                            objectName: "rowLanguage"
                            icon: "language"
                            title: Shell.tr("language", Shell.language)
                            value: Shell.languageName(Shell.language)
                            initialFocus: true
                            onClicked: screen.choose("language", "select_language", screen.languageChoices(), Shell.language)
                        }
                        SheetRow {
                            objectName: "rowAutoRefresh"
                            icon: screen.settings.autoRefresh === 0 ? "sync_disabled" : "sync"
                            title: Shell.tr("auto_refresh", Shell.language)
                            value: screen.settings.autoRefreshLabel
                            onClicked: screen.choose("refresh", "auto_refresh", screen.settings.autoRefreshChoices, String(screen.settings.autoRefresh))
                        }
                        SheetRow {
                            objectName: "rowGuideSource"
                            icon: "calendar_view_day"
                            title: Shell.tr("guide_source", Shell.language)
                            value: Shell.tr("guide_source_" + screen.guideStatus.mode, Shell.language)
                            hint: screen.guideStatus.summary
                            onClicked: guideSource.open()
                        }
                        SheetRow {
                            objectName: "rowShowHiddenGroups"
                            icon: "visibility"
                            title: Shell.tr("show_hidden_groups", Shell.language)
                            hint: Shell.tr("show_hidden_groups_hint", Shell.language)
                            showSwitch: true
                            switchOn: screen.settings.showHiddenGroups
                            onClicked: screen.settings.setShowHiddenGroups(!screen.settings.showHiddenGroups)
                        }
                        SheetRow {
                            objectName: "rowOwnChannelNumbers"
                            icon: "format_list_numbered"
                            title: Shell.tr("own_channel_numbers", Shell.language)
                            hint: Shell.tr("own_channel_numbers_hint", Shell.language)
                            showSwitch: true
                            switchOn: screen.settings.ownChannelNumbers
                            onClicked: screen.settings.setOwnChannelNumbers(!screen.settings.ownChannelNumbers)
                        }
                    }
                    SettingsSection {
                        titleKey: "section_playback"
                        SheetRow {
                            objectName: "rowPlayer"
                            icon: "smart_display"
                            title: Shell.tr("select_player", Shell.language)
                            value: screen.settings.playerLabel
                            onClicked: screen.choose("player", "select_player", screen.settings.playerChoices, screen.settings.player)
                        }
                        SheetRow {
                            objectName: "rowStreamFormat"
                            icon: "stream"
                            title: Shell.tr("stream_format", Shell.language)
                            value: screen.settings.streamFormatLabel
                            onClicked: screen.choose("format", "stream_format", screen.settings.streamFormatChoices, screen.settings.streamFormat)
                        }
                        SheetRow {
                            objectName: "rowBackBuffer"
                            icon: "pause_circle"
                            title: Shell.tr("live_back_buffer", Shell.language)
                            value: screen.settings.backBufferLabel
                            onClicked: screen.choose("backBuffer", "live_back_buffer", screen.settings.backBufferChoices, String(screen.settings.backBufferMinutes))
                        }
                        SheetRow {
                            objectName: "rowRecordBefore"
                            icon: "fiber_manual_record"
                            title: Shell.tr("recording_starts_early", Shell.language)
                            value: screen.settings.recordingBeforeLabel
                            onClicked: screen.choose("recordBefore", "recording_starts_early", screen.settings.recordingMarginChoices, String(screen.settings.recordingBefore))
                        }
                        SheetRow {
                            objectName: "rowRecordAfter"
                            icon: "fiber_manual_record"
                            title: Shell.tr("recording_ends_late", Shell.language)
                            value: screen.settings.recordingAfterLabel
                            onClicked: screen.choose("recordAfter", "recording_ends_late", screen.settings.recordingMarginChoices, String(screen.settings.recordingAfter))
                        }
                        SheetRow {
                            objectName: "rowAudioLanguage"
                            icon: "audiotrack"
                            title: Shell.tr("preferred_audio_language", Shell.language)
                            value: screen.settings.audioLanguageLabel
                            onClicked: screen.choose("audioLanguage", "preferred_audio_language", screen.settings.trackLanguageChoices, screen.settings.audioLanguage)
                        }
                        SheetRow {
                            objectName: "rowSubtitleLanguage"
                            icon: "closed_caption"
                            title: Shell.tr("preferred_subtitle_language", Shell.language)
                            value: screen.settings.subtitleLanguageLabel
                            onClicked: screen.choose("subtitleLanguage", "preferred_subtitle_language", screen.settings.trackLanguageChoices, screen.settings.subtitleLanguage)
                        }
                        SheetRow {
                            objectName: "rowSubtitles"
                            icon: "subtitles"
                            title: Shell.tr("subtitle_appearance", Shell.language)
                            onClicked: subtitles.open()
                        }
                    }
                    SettingsSection {
                        titleKey: "section_downloads"
                        SheetRow {
                            objectName: "rowWifiOnly"
                            icon: "wifi"
                            title: Shell.tr("download_wifi_only", Shell.language)
                            hint: Shell.tr("download_wifi_only_hint", Shell.language)
                            showSwitch: true
                            switchOn: screen.settings.wifiOnly
                            onClicked: screen.settings.setWifiOnly(!screen.settings.wifiOnly)
                        }
                    }
                    SettingsSection {
                        titleKey: "section_diagnostics"
                        SheetRow {
                            objectName: "rowSpeedTest"
                            icon: "speed"
                            title: Shell.tr("speed_test", Shell.language)
                            onClicked: Shell.navigator.push("/speed-test")
                        }
                        SheetRow {
                            objectName: "rowClearImages"
                            icon: "image"
                            title: Shell.tr("clear_image_cache", Shell.language)
                            value: screen.settings.imageCacheText
                            onClicked: screen.settings.clearImageCache()
                        }
                        SheetRow {
                            objectName: "rowClearResponses"
                            icon: "storage"
                            title: Shell.tr("clear_response_cache", Shell.language)
                            value: screen.settings.responseCacheText
                            onClicked: screen.settings.clearResponseCache()
                        }
                        SheetRow {
                            objectName: "rowVersion"
                            icon: "info"
                            title: Shell.tr("version", Shell.language)
                            value: screen.settings.version
                        }
                    }
                    SettingsSection {
                        titleKey: "section_backup"
                        SheetRow {
                            objectName: "rowBackupExport"
                            icon: "save"
                            title: Shell.tr("backup_export", Shell.language)
                            hint: Shell.tr("backup_export_hint", Shell.language) + " " + backups.folder
                            onClicked: backups.exportNow()
                        }
                        SheetRow {
                            objectName: "rowBackupExportSealed"
                            icon: "lock"
                            title: Shell.tr("backup_export_sealed", Shell.language)
                            hint: Shell.tr("backup_export_sealed_hint", Shell.language)
                            onClicked: {
                                backupPassphrase.sealing = true
                                backupPassphrase.open()
                            }
                        }
                        SheetRow {
                            objectName: "rowBackupImport"
                            icon: "restore"
                            title: Shell.tr("backup_import", Shell.language)
                            hint: Shell.tr("backup_import_hint", Shell.language)
                            onClicked: {
                                if (!backups.findFiles())
                                    return
                                backupFiles.choices = backups.files
                                backupFiles.current = backups.files[0].value
                                backupFiles.open()
                            }
                        }
                    }
                    SettingsSection {
                        titleKey: "section_account"
                        SheetRow {
                            objectName: "rowAccountInfo"
                            icon: "person"
                            title: Shell.tr("account_info", Shell.language)
                            onClicked: Shell.navigator.push("/account-info")
                        }
                        SheetRow {
                            objectName: "rowManageUsers"
                            icon: "group"
                            title: Shell.tr("manage_users", Shell.language)
                            onClicked: manageUsers.open()
                        }
                        SheetRow {
                            objectName: "rowParental"
                            icon: "lock"
                            title: Shell.tr("parental_control", Shell.language)
                            onClicked: parental.open()
                        }
                        SheetRow {
                            objectName: "rowKidsMode"
                            icon: "child_care"
                            title: Shell.tr("kids_mode", Shell.language)
                            onClicked: kids.open()
                        }
                        SheetRow {
                            objectName: "rowAccessibility"
                            icon: "accessibility_new"
                            title: Shell.tr("accessibility", Shell.language)
                            onClicked: accessibility.open()
                        }
                    }
                }
            }
        }
    }
}
