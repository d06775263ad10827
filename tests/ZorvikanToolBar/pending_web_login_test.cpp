// The web login a band opened serves the navigation it was opened for: the
// documents that complete meanwhile, of its host, are offered it; the
// browser's own page ends it, and so does its lifetime, so a page opened
// later by hand never receives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZorvikanToolBar/band/PendingWebLogin.h"

namespace {

// Lifetime bound used by the cases below: at exactly kLife ms after opening the login is still
// offered, and at kLife + 1 it is dropped, so the bound is inclusive.
const uint32_t kLife = CPendingWebLogin::kLifetimeMs;

// One document completing while the login is pending, with what the test expects of it in offered
// and kept.
struct Document {
    bool top;         // the browser's own page, not a frame
    const char* url;  // its address
    bool autoSubmit;
    // Added to the case's openedMs in uint32_t arithmetic, so the sum can wrap past zero.
    uint32_t atMs;       // ms after the opening
    bool hasLoginField;  // a fill types into it
    bool offered;        // the login is given for it
    bool kept;           // the login is kept afterwards
};

struct Case {
    const char* what;
    uint32_t openedMs;
    std::vector<Document> documents;
};

TEST(PendingWebLogin, ServesTheNavigationItWasOpenedForOnly)
{
    const char* bank = "https://bank.example/login";
    // Host matching ignores case ("BANK.example" is offered). In the clock-wrap case, 0xFFFFFF00 +
    // 0x200 wraps to 0x100, yet only 0x200 (512) ms have passed, well within the lifetime.
    const Case cases[] = {
        {"its page fills it once",
         0,
         {{true, bank, true, 200, true, true, false}, {true, bank, true, 300, true, false, false}}},
        {"a frame of its host fills it, the page then gets nothing",
         0,
         {{false, "https://BANK.example/frame", true, 100, true, true, false},
          {true, bank, true, 200, true, false, false}}},
        {"a frame of its host without login field leaves it for the page",
         0,
         {{false, "https://bank.example/banner", true, 100, false, true, true},
          {true, bank, true, 200, true, true, false}}},
        {"its page without login field ends it, and a later page opened by hand gets nothing",
         0,
         {{true, bank, true, 200, false, true, false},
          {true, "https://bank.example/login", true, 60000, true, false, false}}},
        {"its page on another host (a redirect elsewhere) ends it unfilled",
         0,
         {{true, "https://sso.example/", true, 200, true, false, false}, {true, bank, true, 300, true, false, false}}},
        {"another host's frame leaves it", 0, {{false, "https://ads.example/x", true, 100, true, false, true}}},
        {"past its lifetime it is dropped unfilled",
         0,
         {{false, "https://bank.example/frame", true, kLife + 1, true, false, false}}},
        {"within its lifetime it is given", 0, {{false, "https://bank.example/frame", true, kLife, true, true, false}}},
        {"across a wrap of the clock", 0xFFFFFF00u, {{true, bank, true, 0x200, true, true, false}}},
        {"Auto Submit off: its page ends it unfilled",
         0,
         {{true, bank, false, 200, true, false, false}, {true, bank, true, 300, true, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object per case, so no case sees a login left over from the one before.
        CPendingWebLogin pending;
        PendingWebLogin login;
        login.address = bank;
        login.userName = "ann";
        login.password = CSecretString("pw1");
        pending.Open(std::move(login), c.openedMs);
        ASSERT_TRUE(pending.IsSet());
        int index = 0;
        for (const Document& d : c.documents) {
            SCOPED_TRACE(index++);
            const PendingWebLogin* given = pending.ForDocument(d.url, d.autoSubmit, c.openedMs + d.atMs);
            EXPECT_EQ(d.offered, given != nullptr);
            if (given) {
                EXPECT_STREQ("ann", given->userName);
                EXPECT_STREQ("pw1", given->password.c_str());
            }
            // The cases expect the login to end on any top-level page, whether it filled or not,
            // and on a frame that filled. A frame that was not filled, or that was not of its
            // host, leaves the login in place.
            pending.DocumentDone(d.top, given && d.hasLoginField);
            // Checked after each document, so the case also shows which document ended the login.
            EXPECT_EQ(d.kept, pending.IsSet());
        }
    }
}

TEST(PendingWebLogin, ALaterLoginReplacesTheFirstAndDropForgetsIt)
{
    CPendingWebLogin pending;
    PendingWebLogin first;
    first.address = "https://one.example/";
    pending.Open(std::move(first), 0);
    PendingWebLogin second;
    second.address = "https://two.example/";
    second.userName = "bob";
    pending.Open(std::move(second), 1000);
    // The second Open replaces the first login, so the first host is no longer offered anything.
    EXPECT_EQ(nullptr, pending.ForDocument("https://one.example/", true, 1100));
    // Exactly kLife after the second opening, which is 1000 + kLife after the first. It is still
    // offered, so the lifetime is counted from the later Open.
    const PendingWebLogin* given = pending.ForDocument("https://two.example/", true, 1000 + kLife);
    ASSERT_NE(nullptr, given);
    EXPECT_STREQ("bob", given->userName);
    pending.Drop();
    EXPECT_FALSE(pending.IsSet());
    EXPECT_EQ(nullptr, pending.ForDocument("https://two.example/", true, 1200));
}

}  // namespace
