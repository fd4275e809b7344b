/*
 * Exercises the parental PIN, its lockout, the category locks, the PIN prompts and kids mode, on a
 * temporary settings store and a clock moved by hand. The lock and kids mode are shared by the
 * whole process, so the fixture closes the PIN session and switches kids mode off on both sides of
 * each test. Prompts are replaced by a coroutine that gives a fixed answer and records the mode it
 * was asked in. Tests that need a closed lock call arm(), and then move the clock or enter a PIN
 * to change its state.
 */
#include "helpers/Clock.h"
#include "helpers/KidsMode.h"
#include "helpers/ParentalControl.h"
#include "helpers/ParentalLock.h"
#include "helpers/PinEntry.h"
#include "helpers/SettingsStore.h"
#include "support/TempDataDir.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace std::chrono;

namespace {

// Stands in for the translations: a key comes back in angle brackets, so a result shows which key
// was used. The lockout text needs a real "{}" because the minutes are put into it.
QString keyText(const QString& key)
{
    return key == QLatin1String("pin_locked_for") ? QStringLiteral("Locked for {} min") : QStringLiteral("<") + key + QLatin1Char('>');
}

// The containers are opened and the clock installed before the lock and kids mode are touched,
// since the lock's state lives in the settings and its time limits run on the clock. Teardown
// removes the clock last, while clock_ still exists.
class ParentalRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        clock_.setNowMs(1'800'000'000'000);
        Clock::setInstance(&clock_);
        ParentalLock::lockSessionForTests();
        KidsMode::instance().setEnabled(false);
    }
    void TearDown() override
    {
        KidsMode::instance().setEnabled(false);
        ParentalLock::lockSessionForTests();
        Clock::setInstance(nullptr);
    }
    void arm(const QString& pin = QStringLiteral("1234"))
    {
        ParentalLock::setPin(pin);
        ParentalLock::setEnabled(true);
        // Ends any open session, so that a test starts with the lock closed and not inside the 30
        // minutes a good PIN grants.
        ParentalLock::lockSessionForTests();
    }

    test::TempDataDir data_;
    ManualClock clock_;
};

// A PIN dialog stand-in for the dialogs' callers: answers with what the test decided.
ParentalControl::AskPin answering(bool answer, std::vector<bool>* asked)
{
    // The vector belongs to the caller and must outlive the prompt. The coroutine also reads its
    // captures from the lambda object, so the AskPin has to stay alive until its task is done.
    return [answer, asked](bool setMode) -> QCoro::Task<bool> {
        // Callers learn no more than yes or no, so an accepted prompt in set mode must store the
        // PIN itself. A refused one leaves the settings as they were.
        asked->push_back(setMode);
        if (answer && setMode)
            ParentalLock::setPin(QStringLiteral("4321"));
        co_return answer;
    };
}

}  // namespace

TEST(AdultPatterns, NamesThatLookAdultInEveryLanguage)
{
    // The near misses mark the word limits: "Middlesex" and "adulthood" merely contain a listed
    // word, and an underscore counts as part of a word, so "a_adult" and "xxx_" fail. "21+" needs
    // a letter right after the plus sign, as in "21+Club". The Turkish word is found in lower case
    // but not in capitals, where the dotted İ does not fold to a plain i.
    const std::pair<const char*, bool> cases[] = {
        {"Adults Only", true},   {"Adultos", true},      {"Hot 18+Club", true},   {"XXX-Files", true},
        {"Middlesex", false},    {"ВЗРОСЛЫЕ", true},     {"взрослые", true},      {"News 24", false},
        {"", false},             {"ADULT", true},        {"adulthood", false},    {"Erotik Kanal", true},
        {"Film érotique", true}, {"ÉROTIQUE", true},     {"قناة للكبار", true},   {"Erwachsene", true},
        {"YETİŞKİN", false},     {"yetişkin", true},     {"वयस्क", true},         {"Pornography", true},
        {"21+", false},          {"21+Club", true},      {"a_adult", false},     {"xxx_", false},         {"NSFW!", true},
    };
    for (const auto& [name, adult] : cases)
        EXPECT_EQ(ParentalLock::looksAdult(QString::fromUtf8(name)), adult) << name;
}

TEST_F(ParentalRulesTest, TheDigestIsSaltColonPinUnderSha256AndTheSaltStays)
{
    // With a fixed salt the digest is fixed too. A change to the salt text, the separator or the
    // hash fails here, and would also make PINs that are already stored impossible to verify.
    SettingsStore::write("parental_pin_salt", std::string("c2FsdHNhbHRzYWx0c2FsdA=="));
    EXPECT_EQ(ParentalLock::hash(QStringLiteral("1234")), QStringLiteral("835727799add585ce37501ed0cc2973676125e58acdf0873bd63c4e43ca80048"));

    SettingsStore::remove("parental_pin_salt");
    // With none stored, asking for the salt makes one. Its 16 bytes take 24 base64 characters, and
    // since 16 is one more than a multiple of 3, the text ends in two padding signs.
    const QString fresh = ParentalLock::salt();
    EXPECT_EQ(fresh.size(), 24);
    EXPECT_TRUE(fresh.endsWith(QStringLiteral("==")));
    EXPECT_EQ(QByteArray::fromBase64(fresh.toLatin1(), QByteArray::Base64UrlEncoding).size(), 16);
    ParentalLock::setPin(QStringLiteral("1111"));
    ParentalLock::setPin(QStringLiteral("2222"));  // a new PIN keeps the salt
    EXPECT_EQ(ParentalLock::salt(), fresh);
    EXPECT_NE(SettingsStore::readText("parental_pin_hash")->find_first_not_of("0123456789abcdef"), 0u);
    // SHA-256 gives 32 bytes, written as 64 hexadecimal digits.
    EXPECT_EQ(SettingsStore::readText("parental_pin_hash")->size(), 64u);
    EXPECT_FALSE(ParentalLock::verify(QStringLiteral("1111")));
    EXPECT_TRUE(ParentalLock::verify(QStringLiteral("2222")));
}

TEST_F(ParentalRulesTest, LockoutStartsAtTheFifthFailureAndEndsByTimeOrAGoodPin)
{
    arm();
    for (int i = 1; i <= 4; ++i) {
        const auto outcome = PinEntry::submit(false, QStringLiteral("0000"), {});
        EXPECT_EQ(outcome.errorKey, QStringLiteral("pin_incorrect")) << i;
        EXPECT_TRUE(outcome.clearField);
    }
    // Four failures are still free; the lockout starts with the fifth, whose own answer already
    // carries the locked message.
    EXPECT_FALSE(ParentalLock::lockoutRemaining().has_value());
    const auto fifth = PinEntry::submit(false, QStringLiteral("0000"), {});
    EXPECT_EQ(fifth.errorKey, QStringLiteral("pin_locked_for"));
    EXPECT_EQ(fifth.error(keyText), QStringLiteral("Locked for 6 min"));  // a full 5:00 left: whole minutes + 1

    // During the lockout even the right PIN is refused, and nothing is counted.
    clock_.advance(seconds(1));
    EXPECT_EQ(PinEntry::submit(false, QStringLiteral("1234"), {}).error(keyText), QStringLiteral("Locked for 5 min"));  // 4 min 59 s left
    EXPECT_EQ(ParentalLock::failedAttempts(), 5);

    // A sixth failure (after the lockout is over for the dialog, recorded by verify) restarts it.
    clock_.advance(seconds(120));
    // Only 121 of the 300 seconds have passed. The dialog would refuse without counting, but
    // verify called directly still checks the PIN and counts the failure, and the lockout runs its
    // full 300 seconds again from here.
    EXPECT_FALSE(ParentalLock::verify(QStringLiteral("9999")));
    EXPECT_EQ(ParentalLock::failedAttempts(), 6);
    EXPECT_EQ(ParentalLock::lockoutRemaining(), milliseconds(300'000));

    // Expiry clears the count.
    clock_.advance(seconds(300));
    // Exactly 300 seconds after the restart the lockout is over, so the end of the period does not
    // belong to it.
    EXPECT_FALSE(ParentalLock::lockoutRemaining().has_value());
    EXPECT_EQ(ParentalLock::failedAttempts(), 0);
    // Spaces around the typed PIN are ignored.
    EXPECT_TRUE(PinEntry::submit(false, QStringLiteral(" 1234 "), {}).close);
}

TEST_F(ParentalRulesTest, PinDialogRulesInSetAndCheckMode)
{
    // The two entries agree, so the error comes from the length rule: three digits are too few.
    EXPECT_EQ(PinEntry::submit(true, QStringLiteral("123"), QStringLiteral("123")).errorKey, QStringLiteral("pin_min_length"));
    EXPECT_EQ(PinEntry::submit(true, QStringLiteral("1234"), QStringLiteral("1235")).errorKey, QStringLiteral("pin_mismatch"));
    // Neither refused attempt may leave a PIN behind. The accepted one below is stored by submit
    // itself, with no further call.
    EXPECT_FALSE(ParentalLock::isPinSet());
    EXPECT_TRUE(PinEntry::submit(true, QStringLiteral("12345678"), QStringLiteral("12345678")).close);
    EXPECT_TRUE(ParentalLock::isPinSet());
    EXPECT_EQ(PinEntry::submit(false, QStringLiteral("12"), {}).errorKey, QStringLiteral("pin_min_length"));
    EXPECT_EQ(ParentalLock::failedAttempts(), 0);  // too short is not a failure
}

TEST_F(ParentalRulesTest, HidingAndCategoryLocksFollowTheLockState)
{
    ParentalLock::setEnabled(true);  // no PIN yet: nothing hidden, nothing asked
    EXPECT_FALSE(ParentalLock::shouldHideItem(QStringLiteral("1"), QStringLiteral("Anything")));
    EXPECT_FALSE(ParentalLock::isCategoryLocked(QStringLiteral("live"), QStringLiteral("8"), QStringLiteral("Adults Only")));

    arm();
    // Either sign is enough: a flag of "1" or "True" hides a harmless name, and an adult name is
    // hidden despite the flag "0". An empty flag counts as not adult.
    const std::tuple<const char*, const char*, bool> items[] = {
        {"1", "Cartoons", true}, {"True", "Cartoons", true}, {"0", "Cartoons", false}, {"0", "XXX Night", true}, {"", "News", false},
    };
    for (const auto& [flag, name, hidden] : items)
        EXPECT_EQ(ParentalLock::shouldHideItem(QString::fromLatin1(flag), QString::fromLatin1(name)), hidden) << flag << " " << name;
    EXPECT_TRUE(ParentalLock::isCategoryLocked(QStringLiteral("live"), QStringLiteral("8"), QStringLiteral("Adults Only")));
    EXPECT_FALSE(ParentalLock::isCategoryLocked(QStringLiteral("live"), QStringLiteral("3"), QStringLiteral("Kids")));
    // "Kids" is not locked by its name, so the change must come from the stored list, and
    // unlocking brings the first answer back.
    ParentalLock::lockCategory(QStringLiteral("live"), QStringLiteral("3"));
    EXPECT_TRUE(ParentalLock::isCategoryLocked(QStringLiteral("live"), QStringLiteral("3"), QStringLiteral("Kids")));
    ParentalLock::unlockCategory(QStringLiteral("live"), QStringLiteral("3"));
    EXPECT_FALSE(ParentalLock::isCategoryLocked(QStringLiteral("live"), QStringLiteral("3"), QStringLiteral("Kids")));

    // A good PIN opens everything for 30 minutes.
    EXPECT_TRUE(ParentalLock::verify(QStringLiteral("1234")));
    EXPECT_FALSE(ParentalLock::isCategoryLocked(QStringLiteral("live"), QStringLiteral("8"), QStringLiteral("Adults Only")));
    clock_.advance(minutes(29) + seconds(59));
    EXPECT_FALSE(ParentalLock::shouldHideItem(QStringLiteral("1"), QStringLiteral("x")));
    // Completes the 30 minutes. The session still holds at 29:59 and has ended at exactly 30:00.
    clock_.advance(seconds(1));
    EXPECT_TRUE(ParentalLock::shouldHideItem(QStringLiteral("1"), QStringLiteral("x")));

    // Switching off ends the session; on again asks again.
    EXPECT_TRUE(ParentalLock::verify(QStringLiteral("1234")));
    // If the session survived being switched off, switching on again within its 30 minutes would
    // leave everything open without a PIN.
    ParentalLock::setEnabled(false);
    ParentalLock::setEnabled(true);
    EXPECT_TRUE(ParentalLock::isCategoryLocked(QStringLiteral("live"), QStringLiteral("8"), QStringLiteral("Adults Only")));
}

// Live, movie and series categories are numbered each on their own: locking live category "3"
// leaves movie category "3" open. A list stored before kinds were named holds bare ids, which
// keep locking that id everywhere; taking one kind off it keeps the others locked.
TEST_F(ParentalRulesTest, LockedCategoriesAreKeptPerKindAndOlderListsStillLock)
{
    arm();
    // The name passed is not an adult one, so the answer depends on the stored ids alone.
    const auto locked = [](const char* kind, const char* id) {
        return ParentalLock::isCategoryLocked(QString::fromLatin1(kind), QString::fromLatin1(id), QStringLiteral("Kids"));
    };
    ParentalLock::lockCategory(QStringLiteral("live"), QStringLiteral("3"));
    EXPECT_TRUE(locked("live", "3"));
    EXPECT_FALSE(locked("movie", "3"));
    EXPECT_FALSE(locked("series", "3"));
    // New locks are stored as the kind, a colon and the id, which is what keeps equal numbers of
    // different kinds apart.
    EXPECT_EQ(ParentalLock::lockedIds(), QStringList{QStringLiteral("live:3")});

    // Written straight to the settings because lockCategory no longer produces bare ids. Both the
    // text "5" and the number 7 must be read as ids.
    SettingsStore::write("parental_locked_ids", ordered_json::array({"5", 7}));  // an older list, one id a number
    for (const char* kind : {"live", "movie", "series"}) {
        EXPECT_TRUE(locked(kind, "5")) << kind;
        EXPECT_TRUE(locked(kind, "7")) << kind;
    }
    // A bare "5" cannot express "all but movies", so it is replaced by entries for the two
    // remaining kinds.
    ParentalLock::unlockCategory(QStringLiteral("movie"), QStringLiteral("5"));
    EXPECT_FALSE(locked("movie", "5"));
    EXPECT_TRUE(locked("live", "5"));
    EXPECT_TRUE(locked("series", "5"));
    EXPECT_TRUE(locked("movie", "7"));
    ParentalLock::lockCategory(QStringLiteral("series"), QStringLiteral("7"));  // already locked by the bare id
    // The list went from 5, 7 to 7, live:5, series:5: the bare 5 was taken out and its
    // replacements were added at the end. Locking series 7 added nothing, as the bare 7 already
    // covers it.
    EXPECT_EQ(ParentalLock::lockedIds(), (QStringList{QStringLiteral("7"), QStringLiteral("live:5"), QStringLiteral("series:5")}));
}

TEST_F(ParentalRulesTest, DialogTogglesAskForThePinOnlyWhenTheyMust)
{
    std::vector<bool> asked;
    quorvel::ParentalControl::AskPin askPin7 = answering(false, &asked);
    QCoro::waitFor(ParentalControl::handleToggle(true, std::move(askPin7)));  // no PIN: set mode, cancelled
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_FALSE(ParentalLock::isEnabled());
    quorvel::ParentalControl::AskPin askPin6 = answering(true, &asked);
    QCoro::waitFor(ParentalControl::handleToggle(true, std::move(askPin6)));
    // The prompt stored 4321 before it answered, so a PIN exists by the time the lock is switched
    // on.
    EXPECT_TRUE(ParentalLock::isEnabled());
    asked.clear();
    quorvel::ParentalControl::AskPin askPin5 = answering(false, &asked);
    QCoro::waitFor(ParentalControl::handleToggle(false, std::move(askPin5)));  // PIN set: check mode, refused
    EXPECT_EQ(asked, std::vector<bool>{false});
    EXPECT_TRUE(ParentalLock::isEnabled());
    quorvel::ParentalControl::AskPin askPin4 = answering(true, &asked);
    QCoro::waitFor(ParentalControl::handleToggle(false, std::move(askPin4)));
    EXPECT_FALSE(ParentalLock::isEnabled());
    asked.clear();
    quorvel::ParentalControl::AskPin askPin3 = answering(true, &asked);
    QCoro::waitFor(ParentalControl::handleChangePin(std::move(askPin3)));  // check, then set
    // The old PIN is asked for before a new one may be set, so the order of the two modes matters
    // as much as their number.
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));

    // Kids mode: on needs a PIN to exist, off needs the PIN.
    SettingsStore::remove("parental_pin_hash");
    asked.clear();
    quorvel::KidsMode::AskPin askPin2 = answering(false, &asked);
    QCoro::waitFor(KidsMode::instance().toggle(true, std::move(askPin2)));
    EXPECT_FALSE(KidsMode::instance().isEnabled());
    EXPECT_FALSE(ParentalLock::isPinSet());
    quorvel::KidsMode::AskPin askPinNamed = answering(true, &asked);
    QCoro::waitFor(KidsMode::instance().toggle(true, std::move(askPinNamed)));
    EXPECT_TRUE(KidsMode::instance().isEnabled());
    asked.clear();
    quorvel::KidsMode::AskPin askPinValue = answering(true, &asked);
    // Kids mode is already on here, and the PIN stored by the previous prompt is enough, so the
    // prompt must not run even though it would accept.
    QCoro::waitFor(KidsMode::instance().toggle(true, std::move(askPinValue)));
    EXPECT_TRUE(asked.empty());  // a PIN exists: nothing asked
    quorvel::KidsMode::AskPin askPinArgument = answering(false, &asked);
    QCoro::waitFor(KidsMode::instance().toggle(false, std::move(askPinArgument)));
    // A refused PIN leaves kids mode on; otherwise cancelling the prompt would be a way out of it.
    EXPECT_TRUE(KidsMode::instance().isEnabled());
    quorvel::KidsMode::AskPin askPin = answering(true, &asked);
    QCoro::waitFor(KidsMode::instance().toggle(false, std::move(askPin)));
    EXPECT_FALSE(KidsMode::instance().isEnabled());
}

TEST_F(ParentalRulesTest, KidsModeHidesAdultItemsWhateverTheLockAndCountsItsUse)
{
    KidsMode::instance().setEnabled(true);
    EXPECT_TRUE(KidsMode::shouldHideItem(QStringLiteral("Cartoon"), QStringLiteral("1")));  // lock off
    EXPECT_TRUE(KidsMode::shouldHideItem(QStringLiteral("Adults Only")));
    EXPECT_FALSE(KidsMode::shouldHideItem(QStringLiteral("Cartoon"), QStringLiteral("0")));

    // Zero and negative limits both read as unlimited. Below an hour the text is in minutes, from
    // 60 on in hours, with a decimal only when needed: 90 / 60 gives 1.5 and 180 / 60 gives 3.
    const std::pair<int, const char*> limits[] = {{-1, "<kids_unlimited>"}, {0, "<kids_unlimited>"}, {30, "30 <minutes_short>"},
                                                  {60, "1 <hours_short>"}, {90, "1.5 <hours_short>"}, {180, "3 <hours_short>"}};
    for (const auto& [minutes, text] : limits)
        EXPECT_EQ(KidsMode::formatLimit(minutes, keyText), QString::fromUtf8(text)) << minutes;
    EXPECT_EQ(KidsMode::dailyLimitMinutes(), -1);
    KidsMode::setDailyLimitMinutes(90);
    EXPECT_EQ(KidsMode::dailyLimitMinutes(), 90);
    SettingsStore::write("kids_mode_daily_limit_minutes", std::string("lots"));
    // Text where a number belongs reads as -1, the same as no limit set.
    EXPECT_EQ(KidsMode::dailyLimitMinutes(), -1);

    // Playback while kids mode is on is counted, written at most every 30 s and at the stop.
    KidsUsageCounter counter;
    const qint64 start = clock_.nowMs();
    // Ticks come every half second from 0 to 65 s. The writes at 30 s and 60 s leave 60 in the
    // settings, and the stop adds the remaining 5. The times are passed in, so the clock itself
    // does not move and the day stays the same.
    for (qint64 t = 0; t <= 65'000; t += 500)
        counter.playing(start + t);
    EXPECT_EQ(KidsMode::usedTodaySeconds(), 60);
    counter.stopped(start + 65'000);
    EXPECT_EQ(KidsMode::usedTodaySeconds(), 65);
    // The count is stored with its day, and it is this key that makes it read as 0 once the clock
    // reaches another day.
    EXPECT_EQ(SettingsStore::readText("kids_mode_used_date"), KidsMode::todayKey().toStdString());
    clock_.advance(hours(24));  // tomorrow: yesterday's count reads 0
    EXPECT_EQ(KidsMode::usedTodaySeconds(), 0);
}
