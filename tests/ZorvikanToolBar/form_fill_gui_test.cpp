// Opening web logins and filling their pages, on bands made directly with
// the test host's fake site and browser and fake documents that record what
// was typed and submitted; DocumentComplete comes through the browser's event
// connection as Internet Explorer fires it.
#include <gtest/gtest.h>

#include <windows.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ZorvikanToolBar/band/ZorvikBand.h"
#include "core/items/DefaultItems.h"
#include "core/items/Record.h"
#include "core/link/LoginFormFiller.h"
#include "tests/ZorvikanToolBar/FakeBrowser.h"
#include "tests/ZorvikanToolBar/FakeDocument.h"

namespace {

// The dispatch id under which the browser's event interface delivers DocumentComplete; Complete
// fires it on every connected sink.
const DISPID kDocumentComplete = 259;

using Texts = std::vector<std::wstring>;
using Counts = std::vector<int>;

// Fields 1 to 3 take user, password and address in that order, as the tests below read them back;
// the record is a temporary, so callers dereference it within the same statement that uses it.
std::unique_ptr<CRecord> WebLogin(const char* address, const char* user, const char* password)
{
    auto record = std::make_unique<CRecord>();
    record->SetTypeKey(kWebLoginsTypeKey);
    record->SetField(0, "Bank");
    record->SetField(1, user);
    record->SetField(2, password);
    record->SetField(3, address);
    return record;
}

// Fires DocumentComplete on every sink of the browser for the document of
// frame (the browser itself, or a frame's browser) at url.
HRESULT Complete(zvtest::FakeBrowser& browser, zvtest::FakeBrowser& frame, const wchar_t* url)
{
    // The address VARIANT owns the BSTR, and args[0] only refers to it by reference, so the string
    // lives until VariantClear below.
    VARIANT address;
    VariantInit(&address);
    V_VT(&address) = VT_BSTR;
    V_BSTR(&address) = SysAllocString(url);
    VARIANT args[2];
    VariantInit(&args[0]);
    V_VT(&args[0]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&args[0]) = &address;
    // IDispatch arguments go in reverse order: args[1] is the first parameter, the browser the
    // document belongs to, and args[0] the address.
    VariantInit(&args[1]);
    V_VT(&args[1]) = VT_DISPATCH;
    V_DISPATCH(&args[1]) = static_cast<IDispatch*>(&frame);
    // Two positional arguments and no named ones.
    DISPPARAMS params = {args, nullptr, 2, 0};
    // The result is handed back so each test can expect S_OK from the band's handling of the
    // event.
    HRESULT hr = browser.events.Fire(kDocumentComplete, params);
    // The BSTR is freed only after every sink has returned, so no sink may keep the address past
    // the event.
    VariantClear(&address);
    return hr;
}

// OLE is set up per test, and Auto Submit starts on; a test that wants it off switches it before
// opening its window.
class FormFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
        // The Auto Submit setting is static, shared by every band; TearDown turns it off again so
        // the next test starts from a known value.
        CZorvikBand::SetAutoSubmit(true);
    }
    void TearDown() override
    {
        // SetSite(nullptr) comes first so the band lets go of its site and browser; only then must
        // Release drop the last reference, and only after every band is gone are the fakes
        // cleared.
        for (auto& window : m_windows) {
            window.band->SetSite(nullptr);
            EXPECT_EQ(0u, window.band->Release());
            DestroyWindow(window.host);
        }
        m_windows.clear();
        m_sites.clear();
        m_browsers.clear();
        CZorvikBand::SetAutoSubmit(false);
        OleUninitialize();
    }

    // browser refers into m_browsers; band is owned through the one reference the fixture releases
    // in TearDown.
    struct Window {
        HWND host;
        zvtest::FakeBrowser& browser;
        CZorvikBand* band;
    };

    // A browser window with its band; the fixture keeps the fakes until the
    // band has let go of them.
    Window& OpenWindow()
    {
        HWND host = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 80, nullptr, nullptr, nullptr,
                                    nullptr);
        // A deque keeps earlier elements at their addresses when more are added, so the references
        // in Window and the site's browser pointer stay valid when a second window opens.
        m_browsers.emplace_back();
        m_sites.emplace_back(host, &m_browsers.back());
        CZorvikBand* band = new CZorvikBand();
        // With a browser behind the site SetSite succeeds; WithoutABrowserNothingIsOpened shows
        // the E_FAIL case.
        EXPECT_EQ(S_OK, band->SetSite(static_cast<IOleWindow*>(&m_sites.back())));
        m_windows.push_back({host, m_browsers.back(), band});
        return m_windows.back();
    }

    std::deque<zvtest::FakeBrowser> m_browsers;
    std::deque<zvtest::FakeSite> m_sites;
    std::deque<Window> m_windows;
};

TEST_F(FormFill, FillsFieldsByNameAndSubmitsTheLoginForm)
{
    // typed is what each input holds afterwards in document order, and submits counts submissions
    // per form; in "first matching input only" name takes the user and pass the password, while
    // email and passwd stay empty and the search form is not submitted.
    struct Case {
        const char* what;
        std::vector<const char*> inputs;
        std::vector<const char*> forms;
        const char* user;
        const char* password;
        Texts typed;
        Counts submits;
    };
    const Case cases[] = {
        {"plain", {"username", "password"}, {"loginform"}, "ann", "pw1", {L"ann", L"pw1"}, {1}},
        {"case of names", {"USERNAME", "Password"}, {"LoginForm"}, "ann", "pw1", {L"ann", L"pw1"}, {1}},
        {"later table entries", {"_ctl0:EmailAddress", "tmp_pin"}, {"gaia_loginform"}, "a", "b", {L"a", L"b"}, {1}},
        {"first matching input only",
         {"name", "email", "pass", "passwd"},
         {"search"},
         "ann",
         "pw1",
         {L"ann", L"", L"pw1", L""},
         {0}},
        {"document order over table order", {"email", "user"}, {}, "ann", "", {L"ann", L""}, {}},
        {"no matching field", {"q", nullptr, "remember"}, {"loginform"}, "ann", "pw1", {L"", L"", L""}, {1}},
        {"empty user name", {"login", "pwd"}, {"f1"}, "", "pw1", {L"", L"pw1"}, {1}},
        {"first login form", {}, {"other", "f1", "login_form"}, "ann", "pw1", {}, {0, 1, 0}},
        {"form outside the table", {"uid", "pwd"}, {"signin"}, "ann", "pw1", {L"ann", L"pw1"}, {0}},
    };
    // Each case gets its own page and browser, so nothing typed in one case shows in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::FakeDocument page(c.inputs, c.forms);
        zvtest::FakeBrowser browser;
        browser.document = static_cast<IHTMLDocument2*>(&page);
        CLoginFormFiller filler(&browser);
        // S_OK comes back even when no input matched, as in "no matching field", where only the
        // login form is submitted.
        EXPECT_EQ(S_OK, filler.FillAndSubmit(c.user, CSecretString(c.password)));
        EXPECT_EQ(c.typed, page.Typed());
        EXPECT_EQ(c.submits, page.Submits());
    }
}

TEST_F(FormFill, AFailingCallEndsTheFillWithWhatWasFilledKept)
{
    zvtest::FakeDocument page({"user", "password"}, {"loginform"});
    // The second input refuses its value: the fill stops there with E_FAIL, the user name already
    // typed stays, and no form is submitted.
    page.inputs[1]->failSet = true;
    zvtest::FakeBrowser browser;
    browser.document = static_cast<IHTMLDocument2*>(&page);
    {
        CLoginFormFiller filler(&browser);
        EXPECT_EQ(E_FAIL, filler.FillAndSubmit("ann", CSecretString("pw1")));
    }
    EXPECT_EQ((Texts{L"ann", L""}), page.Typed());
    EXPECT_EQ((Counts{0}), page.Submits());
    // Without a document nothing is touched and nothing fails loudly.
    zvtest::FakeBrowser empty;
    CLoginFormFiller filler(&empty);
    EXPECT_EQ(E_NOTIMPL, filler.FillAndSubmit("ann", CSecretString("pw1")));
    // Back to one each: the ended filler released every reference it took on the browser and the
    // input list.
    EXPECT_EQ(1u, browser.refs);
    EXPECT_EQ(1u, page.inputList.refs);
}

TEST_F(FormFill, OpenedLoginFillsItsOwnPageOnceThenIsForgotten)
{
    Window& window = OpenWindow();
    zvtest::FakeBrowser& browser = window.browser;
    CZorvikBand* band = window.band;
    zvtest::FakeDocument page({"username", "password"}, {"loginform"});
    browser.document = static_cast<IHTMLDocument2*>(&page);

    // The address is navigated to exactly as written, upper case included; the login stays pending
    // until a page of its host completes.
    ASSERT_EQ(S_OK, band->OpenWebLogin(*WebLogin("https://Bank.Example/login", "ann", "pw1")));
    ASSERT_EQ(1u, browser.navigated.size());
    EXPECT_EQ(L"https://Bank.Example/login", browser.navigated[0]);

    // Another site's frame (an advertisement) gets nothing.
    zvtest::FakeDocument adPage({"user", "pass"}, {"loginform"});
    zvtest::FakeBrowser ad;
    ad.document = static_cast<IHTMLDocument2*>(&adPage);
    // A frame of another host is passed over and the login stays pending.
    EXPECT_EQ(S_OK, Complete(browser, ad, L"https://ads.example/frame"));
    EXPECT_EQ((Texts{L"", L""}), adPage.Typed());
    EXPECT_EQ((Counts{0}), adPage.Submits());
    EXPECT_TRUE(band->HasPendingWebLogin());

    // The login's own host, in any case and on another path: filled once.
    EXPECT_EQ(S_OK, Complete(browser, browser, L"https://bank.example/signin?next=1"));
    EXPECT_EQ((Texts{L"ann", L"pw1"}), page.Typed());
    EXPECT_EQ((Counts{1}), page.Submits());
    EXPECT_FALSE(band->HasPendingWebLogin());

    // The page the submission leads to, and every later one, is left alone.
    EXPECT_EQ(S_OK, Complete(browser, browser, L"https://bank.example/account"));
    EXPECT_EQ((Texts{L"ann", L"pw1"}), page.Typed());
    EXPECT_EQ((Counts{1}), page.Submits());
}

TEST_F(FormFill, AFrameOfTheLoginsHostIsFilledThroughItsOwnBrowser)
{
    Window& window = OpenWindow();
    zvtest::FakeBrowser& browser = window.browser;
    CZorvikBand* band = window.band;
    zvtest::FakeDocument top({"q"}, {});
    browser.document = static_cast<IHTMLDocument2*>(&top);
    zvtest::FakeDocument framePage({"userid", "pin", "passcode"}, {"loginform"});
    zvtest::FakeBrowser frame;
    frame.document = static_cast<IHTMLDocument2*>(&framePage);

    ASSERT_EQ(S_OK, band->OpenWebLogin(*WebLogin("http://bank.example/", "ann", "pw1")));
    // The frame's own document is filled, not the top page; pin is left empty while passcode gets
    // the password.
    EXPECT_EQ(S_OK, Complete(browser, frame, L"http://bank.example/login-frame"));
    EXPECT_EQ((Texts{L"ann", L"", L"pw1"}), framePage.Typed());
    EXPECT_EQ((Counts{1}), framePage.Submits());
    EXPECT_EQ((Texts{L""}), top.Typed());
}

// The browser completes a page's frames before the page itself: a frame of
// the login's host without login fields leaves the login for the page, which
// is filled and submitted; the login is still used only once.
TEST_F(FormFill, ASameHostFrameWithoutLoginFieldsLeavesTheLoginForThePage)
{
    Window& window = OpenWindow();
    zvtest::FakeBrowser& browser = window.browser;
    CZorvikBand* band = window.band;
    zvtest::FakeDocument page({"username", "password"}, {"loginform"});
    browser.document = static_cast<IHTMLDocument2*>(&page);
    zvtest::FakeDocument framePage({"q", "lang"}, {"search"});
    zvtest::FakeBrowser frame;
    frame.document = static_cast<IHTMLDocument2*>(&framePage);

    ASSERT_EQ(S_OK, band->OpenWebLogin(*WebLogin("https://bank.example/login", "ann", "pw1")));
    // This frame has no login fields, so it is left untouched and the login stays pending for the
    // page itself.
    EXPECT_EQ(S_OK, Complete(browser, frame, L"https://bank.example/banner"));
    EXPECT_EQ((Texts{L"", L""}), framePage.Typed());
    EXPECT_EQ((Counts{0}), framePage.Submits());
    EXPECT_TRUE(band->HasPendingWebLogin());

    EXPECT_EQ(S_OK, Complete(browser, browser, L"https://bank.example/login"));
    EXPECT_EQ((Texts{L"ann", L"pw1"}), page.Typed());
    EXPECT_EQ((Counts{1}), page.Submits());
    EXPECT_FALSE(band->HasPendingWebLogin());
    // Completing the same page again submits nothing, as the login is already used.
    EXPECT_EQ(S_OK, Complete(browser, browser, L"https://bank.example/login"));
    EXPECT_EQ((Counts{1}), page.Submits());
}

// With Auto Submit off a login only navigates; its page ends it, so
// switching Auto Submit on afterwards fills no later page.
TEST_F(FormFill, AutoSubmitOffOnlyNavigates)
{
    // Set before the window opens, so this band opens the login with Auto Submit off.
    CZorvikBand::SetAutoSubmit(false);
    Window& window = OpenWindow();
    zvtest::FakeBrowser& browser = window.browser;
    CZorvikBand* band = window.band;
    zvtest::FakeDocument page({"user", "pass"}, {"loginform"});
    browser.document = static_cast<IHTMLDocument2*>(&page);

    ASSERT_EQ(S_OK, band->OpenWebLogin(*WebLogin("http://bank.example/", "ann", "pw1")));
    EXPECT_EQ(1, browser.navigations);
    // The login's page completes untyped, and that completion still ends the pending login.
    EXPECT_EQ(S_OK, Complete(browser, browser, L"http://bank.example/"));
    EXPECT_EQ((Texts{L"", L""}), page.Typed());
    EXPECT_EQ((Counts{0}), page.Submits());
    EXPECT_FALSE(band->HasPendingWebLogin());

    CZorvikBand::SetAutoSubmit(true);
    // Turning Auto Submit on afterwards finds nothing pending to fill.
    EXPECT_EQ(S_OK, Complete(browser, browser, L"http://bank.example/"));
    EXPECT_EQ((Texts{L"", L""}), page.Typed());
    EXPECT_EQ((Counts{0}), page.Submits());
}

// A login whose page had no login form ends with that page: when the user
// later opens the site's login page by hand, nothing is typed or submitted.
TEST_F(FormFill, ALoginWhosePageHadNoFormNeverFillsAPageOpenedLaterByHand)
{
    Window& window = OpenWindow();
    zvtest::FakeBrowser& browser = window.browser;
    CZorvikBand* band = window.band;
    zvtest::FakeDocument landing({"q"}, {"search"});
    browser.document = static_cast<IHTMLDocument2*>(&landing);

    ASSERT_EQ(S_OK, band->OpenWebLogin(*WebLogin("https://bank.example/", "ann", "pw1")));
    // A landing page with no login fields ends the login just as a filled page would.
    EXPECT_EQ(S_OK, Complete(browser, browser, L"https://bank.example/"));
    EXPECT_EQ((Texts{L""}), landing.Typed());
    EXPECT_FALSE(band->HasPendingWebLogin());

    // Later, by hand: the site's login page, and a frame of it.
    zvtest::FakeDocument loginPage({"username", "password"}, {"loginform"});
    browser.document = static_cast<IHTMLDocument2*>(&loginPage);
    zvtest::FakeDocument framePage({"user", "pass"}, {"loginform"});
    zvtest::FakeBrowser frame;
    frame.document = static_cast<IHTMLDocument2*>(&framePage);
    // The frame and the page opened by hand afterwards both complete with nothing pending, so
    // neither is typed into or submitted.
    EXPECT_EQ(S_OK, Complete(browser, frame, L"https://bank.example/frame"));
    EXPECT_EQ(S_OK, Complete(browser, browser, L"https://bank.example/login"));
    EXPECT_EQ((Texts{L"", L""}), loginPage.Typed());
    EXPECT_EQ((Counts{0}), loginPage.Submits());
    EXPECT_EQ((Texts{L"", L""}), framePage.Typed());
    EXPECT_EQ((Counts{0}), framePage.Submits());
}

TEST_F(FormFill, ASecondBrowserWindowNeverReceivesAnotherWindowsLogin)
{
    Window& firstWindow = OpenWindow();
    Window& secondWindow = OpenWindow();
    zvtest::FakeBrowser& first = firstWindow.browser;
    zvtest::FakeBrowser& second = secondWindow.browser;
    CZorvikBand* opener = firstWindow.band;
    CZorvikBand* other = secondWindow.band;
    zvtest::FakeDocument firstPage({"user", "pass"}, {"loginform"});
    zvtest::FakeDocument secondPage({"user", "pass"}, {"loginform"});
    first.document = static_cast<IHTMLDocument2*>(&firstPage);
    second.document = static_cast<IHTMLDocument2*>(&secondPage);

    ASSERT_EQ(S_OK, opener->OpenWebLogin(*WebLogin("http://bank.example/", "ann", "pw1")));
    // A pending login belongs only to the band that opened it.
    EXPECT_FALSE(other->HasPendingWebLogin());
    // The same site completes in the other window first.
    EXPECT_EQ(S_OK, Complete(second, second, L"http://bank.example/"));
    EXPECT_EQ((Texts{L"", L""}), secondPage.Typed());
    EXPECT_EQ((Counts{0}), secondPage.Submits());
    EXPECT_EQ(S_OK, Complete(first, first, L"http://bank.example/"));
    EXPECT_EQ((Texts{L"ann", L"pw1"}), firstPage.Typed());
}

TEST_F(FormFill, OnlyWebAddressesAreOpened)
{
    Window& window = OpenWindow();
    zvtest::FakeBrowser& browser = window.browser;
    CZorvikBand* band = window.band;
    struct Case {
        const char* address;
        const wchar_t* opened;  // null: refused
    };
    const Case cases[] = {
        {"https://bank.example/login", L"https://bank.example/login"},
        {"HTTP://bank.example", L"HTTP://bank.example"},
        {"  www.bank.example/login ", L"http://www.bank.example/login"},
        {"bank.example:8443/login", L"http://bank.example:8443/login"},
        {"javascript:alert(document.cookie)", nullptr},
        {"JavaScript:void(0)", nullptr},
        {"file:///C:/windows/system32/calc.exe", nullptr},
        {"C:\\windows\\system32\\calc.exe", nullptr},
        {"\\\\server\\share\\page.htm", nullptr},
        {"vbscript:msgbox(1)", nullptr},
        {"about:blank", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Cleared for each case so the size check counts only this case's navigation.
        browser.navigated.clear();
        HRESULT hr = band->OpenWebLogin(*WebLogin(c.address, "ann", "pw1"));
        if (c.opened) {
            EXPECT_EQ(S_OK, hr);
            ASSERT_EQ(1u, browser.navigated.size());
            EXPECT_EQ(std::wstring(c.opened), browser.navigated[0]);
        } else {
            EXPECT_EQ(E_INVALIDARG, hr);
            EXPECT_TRUE(browser.navigated.empty());
        }
    }
}

TEST_F(FormFill, WithoutABrowserNothingIsOpened)
{
    // A site with no browser, given a host window afterwards.
    zvtest::FakeSite site(nullptr, nullptr);
    HWND host =
        CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW, 0, 0, 600, 80, nullptr, nullptr, nullptr, nullptr);
    site.window = host;
    CZorvikBand* band = new CZorvikBand();
    // Without a browser SetSite fails, and opening a login fails with it; after SetSite(nullptr)
    // the fixture's reference is still the last one.
    EXPECT_EQ(E_FAIL, band->SetSite(static_cast<IOleWindow*>(&site)));
    EXPECT_EQ(E_FAIL, band->OpenWebLogin(*WebLogin("http://bank.example/", "ann", "pw1")));
    band->SetSite(nullptr);
    EXPECT_EQ(0u, band->Release());
    DestroyWindow(host);
}

}  // namespace
