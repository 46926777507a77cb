// SPDX-License-Identifier: GPL-3.0-or-later
// Tokens in the prefix and the suffix: what each gives, what stays as typed, and photos renamed on a
// real folder by their own shot, the counter working on the name as replaced.
#include "core/NameTokens.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <set>

#include "FakeView.h"
#include "core/PosixFileSystem.h"
#include "core/Renamer.h"
#include "tests/kit/EnterDriver.h"
#include "tests/kit/TempFolder.h"

using core::PhotoDetails;
using core::ShotTime;

namespace {

// The first two shots share a second and differ only in their sub-seconds; the third is from the
// same day, the fourth from the next. The naming cases below depend on just these overlaps.
const PhotoDetails kBurst25 = {"2026:07:14 09:30:00", "25", "Canon EOS R6"};
const PhotoDetails kBurst50 = {"2026:07:14 09:30:00", "50", "Canon EOS R6"};
const PhotoDetails kSameDay = {"2026:07:14 18:02:11", "", "Canon EOS R6"};
const PhotoDetails kNextDay = {"2026:07:15 08:00:00", "", "Canon EOS R6"};
const PhotoDetails kNothing = {};

// The local time every photo file is given: what a photo without a date taken is named by.
std::time_t file_time() {
    // Starts with every field at zero. Years count from 1900 and months from 0, so this is 2
    // January 2025, 03:04:05.
    std::tm local{};
    local.tm_year = 2025 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    // A negative value lets mktime work out whether summer time applies, so the hour comes out as
    // set in any time zone.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace

// Expands typed texts against three sets of values: the plain one, one with sub-seconds switched
// on, and one without a date.
TEST(NameTokens, EachTokenGivesItsPartAndAnythingElseStaysAsTyped) {
    core::TokenValues values;
    values.when = core::parse_exif_time(kBurst25.taken, kBurst25.subseconds);
    values.camera = "Canon_EOS_R6";
    values.n = 7;
    core::TokenValues with_subseconds = values;
    with_subseconds.with_subseconds = true;
    core::TokenValues no_date = values;
    no_date.when.reset();
    struct Case {
        const char* typed;
        // A reference, so each case points at one of the sets above, which must outlive the table.
        const core::TokenValues& values;
        const char* expected;
    };
    const Case cases[] = {
        {"{date}_", values, "2026-07-14_"},
        {"{time}", values, "09.30.00"},
        {"{time}", with_subseconds, "09.30.00.25"},
        {"{year}/{month}/{day}", values, "2026/07/14"},
        {"{camera}", values, "Canon_EOS_R6"},
        {"{n}-{n:3}", values, "7-007"},
        {"{Date} {TIME}", values, "2026-07-14 09.30.00"},
        // Unknown tokens, braces without their pair, and a counter width outside 1 to 9 stay as typed.
        {"{place}_{date", values, "{place}_{date"},
        {"date}_{", values, "date}_{"},
        {"{{date}}", values, "{2026-07-14}"},
        {"{n:0}{n:10}{n:}", values, "{n:0}{n:10}{n:}"},
        {"{}", values, "{}"},
        {"", values, ""},
        // Nothing known of when: the date tokens stay, the others are replaced.
        {"{date}_{camera}_{n}", no_date, "{date}_Canon_EOS_R6_7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(core::expand_tokens(c.typed, c.values), c.expected);
        // No token gives a character a memory card refuses.
        if (std::string_view(c.typed).find(':') == std::string_view::npos) {
            // Asked only of texts typed without a colon: "{n:0}" is no valid token, stays as typed
            // and so keeps its colon.
            EXPECT_EQ(core::expand_tokens(c.typed, c.values).find(':'), std::string::npos);
        }
    }
    EXPECT_TRUE(core::uses_tokens("x{n:3}"));
    // One token is unknown and the other never closed, so nothing here would be replaced.
    EXPECT_FALSE(core::uses_tokens("{place}{date"));
    EXPECT_FALSE(core::uses_date_tokens("{camera}_{n}"));
    EXPECT_TRUE(core::uses_date_tokens("{camera}_{Day}"));
}

TEST(NameTokens, OnlyARealDateIsADate) {
    struct Case {
        const char* taken;
        const char* subseconds;
        bool date;
        const char* kept_subseconds;
    };
    // The sub-seconds are judged apart from the date: "2a" or ten digits are dropped and the date
    // still stands. Separators may vary and a time zone may follow, but a month 13, an hour 24, a
    // missing time or a stray letter leaves no date at all.
    const Case cases[] = {
        {"2026:07:14 09:30:00", "25", true, "25"}, {"2026-07-14T09:30:00+02:00", " 250 ", true, "250"},
        {"2026:07:14 09:30:00", "2a", true, ""},   {"2026:07:14 09:30:00", "1234567890", true, ""},
        {"0000:00:00 00:00:00", "", false, ""},  // a camera whose clock was never set
        {"    :  :     :  :  ", "", false, ""},    {"2026:13:01 00:00:00", "", false, ""},
        {"2026:07:14 24:00:00", "", false, ""},    {"2026:07:14", "", false, ""},
        {"2026:07:14 09:30:0x", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        const std::optional<ShotTime> when = core::parse_exif_time(c.taken, c.subseconds);
        // Stops the test on a mismatch; the sub-seconds are compared only where there is a date to
        // hold them.
        ASSERT_EQ(when.has_value(), c.date);
        if (when) {
            EXPECT_EQ(when->subseconds, c.kept_subseconds);
        }
    }
}

TEST(NameTokens, ACameraNameIsOneAMemoryCardTakes) {
    // The length is given because the text ends in two zero bytes, at which a plain literal would
    // be cut: 14 characters and 2 zeros make 16. Spaces and zeros at the ends go; those inside
    // become "_" only when asked.
    EXPECT_EQ(core::camera_text(std::string(" Canon EOS R6 \0\0", 16), true), "Canon_EOS_R6");
    EXPECT_EQ(core::camera_text("Canon EOS R6", false), "Canon EOS R6");
    // Replacement works byte by byte, so the last letter, two bytes in UTF-8, gives two
    // underscores.
    EXPECT_EQ(core::camera_text("A/B:C*D?\"<>|\\\x01\xC3\xA9", false), "A_B_C_D_________");
    // A name of 100 characters is cut to 64.
    EXPECT_EQ(core::camera_text(std::string(100, 'x'), false), std::string(64, 'x'));
}

namespace {

// A folder of photos, listed and shown through the recording view, whose shots the view has read.
struct PhotosWithShots {
    // Details that are absent and details that are empty are different states: the first was not
    // read yet, the second was read and held nothing. Both must fall back to the file's date.
    struct Shot {
        const char* name;
        std::optional<PhotoDetails> details;  // none: not read yet
    };

    TempFolder folder;
    FakeView view;
    core::PosixFileSystem fs;
    // Holds on to the view and the file system, so it is declared after them and goes before they
    // do.
    core::Renamer renamer{view, fs};

    void listed(const std::vector<Shot>& shots) {
        std::vector<std::string> paths;
        const std::time_t when = file_time();
        for (const Shot& shot : shots) {
            paths.push_back(folder.write(shot.name, std::string("photo ") + shot.name));
            // Access and modification time are both set, so the date a photo falls back on does
            // not depend on when the test runs.
            const timespec times[2] = {{when, 0}, {when, 0}};
            ::utimensat(AT_FDCWD, paths.back().c_str(), times, 0);
            if (shot.details) view.details[paths.back()] = *shot.details;
        }
        // Comes last: the first photo is shown at once, and its details must be in the view by
        // then.
        kit::list_and_show(renamer, paths);
    }
    std::set<std::string> names() const {
        std::set<std::string> names;
        for (const auto& [name, content] : folder.contents()) names.insert(name);
        return names;
    }
};

}  // namespace

TEST(NameTokens, EachPhotoIsNamedByItsOwnShot) {
    struct Case {
        const char* what;
        std::vector<PhotosWithShots::Shot> shots;  // listed in this order, the first shown
        std::vector<const char*> beside;           // in the folder, not listed
        std::string prefix, suffix;
        std::vector<std::string> typed;  // for each photo in turn
        std::set<std::string> after;     // the folder's names
    };
    // The counter looks at the finished name. Two photos of the 14th both become 2026-07-14_beach,
    // so the second gets _1, while the one of the 15th has a name of its own. A photo without a
    // camera name gets empty text for {camera}, giving "-b-002.jpg", and {n} still counts on.
    const Case cases[] = {
        {"a day's photos share its date; the counter follows the name as replaced",
         {{"IMG_1.jpg", kBurst25}, {"IMG_2.jpg", kSameDay}, {"IMG_3.jpg", kNextDay}},
         {},
         "{date}_",
         "",
         {"beach", "beach", "beach"},
         {"2026-07-14_beach.jpg", "2026-07-14_beach_1.jpg", "2026-07-15_beach.jpg"}},
        {"a name the tokens make that is taken gets _1",
         {{"IMG_1.jpg", kNextDay}},
         {"2026-07-15_beach.jpg"},
         "{date}_",
         "",
         {"beach"},
         {"2026-07-15_beach.jpg", "2026-07-15_beach_1.jpg"}},
        {"two photos of one second: each time with its sub-seconds",
         {{"IMG_1.jpg", kBurst25}, {"IMG_2.jpg", kBurst50}, {"IMG_3.jpg", kSameDay}},
         {},
         "{date}_{time}_",
         "",
         {"x", "x", "x"},
         {"2026-07-14_09.30.00.25_x.jpg", "2026-07-14_09.30.00.50_x.jpg", "2026-07-14_18.02.11_x.jpg"}},
        {"sub-seconds only when another photo shares the second",
         {{"IMG_1.jpg", kBurst25}, {"IMG_2.jpg", kNextDay}},
         {},
         "",
         "_{time}",
         {"x", "x"},
         {"x_09.30.00.jpg", "x_08.00.00.jpg"}},
        {"a photo without a date, or not read yet, takes the file's",
         {{"IMG_1.jpg", kNothing}, {"IMG_2.jpg", std::nullopt}},
         {},
         "{year}{month}{day}-{time}_",
         "",
         {"x", "y"},
         {"20250102-03.04.05_x.jpg", "20250102-03.04.05_y.jpg"}},
        {"a RAW file goes with its photo under the photo's date",
         {{"IMG_1.jpg", kBurst25}},
         {"IMG_1.CR2"},
         "{date}_",
         "",
         {"beach"},
         {"2026-07-14_beach.jpg", "2026-07-14_beach.CR2"}},
        {"a RAW photo's own date", {{"DSC_1.NEF", kNextDay}}, {}, "{date}_", "", {"beach"}, {"2026-07-15_beach.NEF"}},
        {"the camera, its spaces as the space option makes them; the run's counter",
         {{"IMG_1.jpg", kBurst25}, {"IMG_2.jpg", kNothing}},
         {},
         "{camera}-",
         "-{n:3}",
         {"a", "b"},
         {"Canon_EOS_R6-a-001.jpg", "-b-002.jpg"}},
        {"unknown tokens and lone braces stay as typed",
         {{"IMG_1.jpg", kBurst25}},
         {},
         "{place}_{date",
         "}",
         {"beach"},
         {"{place}_{datebeach}.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhotosWithShots run;
        // Put in the folder before the list comes up but left out of it, so these files are met as
        // companions or as names already taken.
        for (const char* name : c.beside) run.folder.write(name, name);
        run.listed(c.shots);
        run.view.prefix = c.prefix;
        run.view.suffix = c.suffix;
        for (const std::string& name : c.typed) kit::type_and_enter(run.renamer, run.view, name);
        // Compares all names in the folder, so an old name left behind fails as surely as a wrong
        // new one.
        EXPECT_EQ(run.names(), c.after);
    }
}

// Follows the status line through four photos, where the order of its parts depends on whether the
// prefix or suffix uses what is known of the shot.
TEST(NameTokens, TheLineUnderTheListSaysWhenThePhotoWasTaken) {
    PhotosWithShots run;
    run.listed({{"a.jpg", kBurst25}, {"b.jpg", kNothing}, {"c.jpg", std::nullopt}, {"d.jpg", kNextDay}});
    EXPECT_EQ(run.view.status, "Taken 2026-07-14 09:30  \u00b7  Canon EOS R6");
    // What happened comes first while no token takes the date; then the date does.
    kit::type_and_enter(run.renamer, run.view, "beach");
    EXPECT_EQ(run.view.status, "3 photos left  \u00b7  a.jpg \u2192 beach.jpg");
    run.view.prefix = "{date}_";
    // Setting the view's field does not tell the renamer anything; this call makes it build the
    // line again.
    run.renamer.fields_edited();
    // A file's date is said only when a token takes it.
    EXPECT_EQ(run.view.status, "File date 2025-01-02 03:04  \u00b7  3 photos left  \u00b7  a.jpg \u2192 beach.jpg");
    run.view.prefix = "";
    run.renamer.fields_edited();
    EXPECT_EQ(run.view.status, "3 photos left  \u00b7  a.jpg \u2192 beach.jpg");

    // Read after the photo came up: said once something of it is on screen.
    kit::type_and_enter(run.renamer, run.view, "beach");
    // beach.jpg is taken by the first photo, hence beach_1. Nothing is said of a date: this photo
    // has none of its own and no token asks for the file's.
    EXPECT_EQ(run.view.status, "2 photos left  \u00b7  b.jpg \u2192 beach_1.jpg");
    // The details arrive while the photo is already the current one. The line takes them up at the
    // photo_on_screen call that follows.
    run.view.details[run.renamer.current_photo()] = kSameDay;
    run.renamer.photo_on_screen();
    EXPECT_EQ(run.view.status,
              "2 photos left  \u00b7  b.jpg \u2192 beach_1.jpg  \u00b7  Taken 2026-07-14 18:02  \u00b7  Canon EOS R6");
    run.view.suffix = "_{camera}";
    run.renamer.fields_edited();
    // With {camera} in the suffix the shot's details move to the front, the date along with the
    // camera. Before that they stood last, behind what had happened.
    EXPECT_EQ(run.view.status,
              "Taken 2026-07-14 18:02  \u00b7  Canon EOS R6  \u00b7  2 photos left  \u00b7  b.jpg \u2192 beach_1.jpg");
}
