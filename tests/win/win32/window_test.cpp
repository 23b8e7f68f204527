// The window base of the framework against the real window manager: the order in which a message
// is offered, what a handler's exception does, when the object lets go of its window, the typed
// crackers, the window class owner and the small window helpers.
#include "win32/window_win.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "win32/handles_win.h"

namespace {

// What the window's own procedure answers, so that a test sees the message reached it.
constexpr LRESULT kPreviousAnswer = 42;
constexpr UINT kTestMessage = WM_APP + 1;
constexpr int kButtonId = 101;

// Shared by the window procedure, which has no object to write to, and the tests' handlers. It
// outlives a single test, so a test that compares it clears it first or relies on SetUp having
// done so.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// The procedure of a plain window class of the test: the "previous procedure" a subclassing
// object falls back on.
LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        Log().push_back("previous");
        return kPreviousAnswer;
    }
    if (message == kTestMessage) {
        Log().push_back("previous");
        // wParam in the answer tells one message from another: 0 gives 42, 5 gives 47.
        return kPreviousAnswer + static_cast<LRESULT>(wParam);
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* RecorderClass() {
    // Registered on the first call and kept for the life of the process. If that fails, the null
    // name makes CreateWindowExW fail too, and the caller gets a null window.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &RecorderProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SnapwickWindowTestRecorder";
        return ::RegisterClassW(&wc);
    }();
    return atom != 0 ? L"SnapwickWindowTestRecorder" : nullptr;
}

// Makes a top-level window, or a child when a parent is given. For a child Windows reads the menu
// argument as the control's id, the id that the WM_COMMAND tests send.
HWND MakeRecorder(HWND parent = nullptr, int id = 0) {
    const DWORD style = parent != nullptr ? WS_CHILD : WS_OVERLAPPEDWINDOW;
    return ::CreateWindowExW(0, RecorderClass(), L"", style, 10, 20, 200, 100, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleW(nullptr), nullptr);
}

// Opens the framework's registration to the tests.
class TestWindow : public win::Window {
public:
    using win::Window::Default;
    using win::Window::On;
    using win::Window::OnCommand;

    // Whether a message about this control that its parent received is taken here.
    bool takeReflected = false;
    // Makes OnReflected throw after it has logged, so the log still shows that the control was
    // offered the message.
    bool throwOnReflected = false;

protected:
    // Called on the control's object for a message its parent received. False lets the parent go
    // on looking for a taker; true ends the search with *result, which is written only then.
    bool OnReflected(UINT message, WPARAM, LPARAM, LRESULT* result) override {
        if (message != WM_COMMAND) {
            return false;
        }
        Log().push_back("reflected");
        if (throwOnReflected) {
            throw std::runtime_error("control failed");
        }
        if (takeReflected) {
            *result = 7;
        }
        return takeReflected;
    }
};

// Puts a recorder parent with one recorder child under two framework objects. A message thus
// passes through the objects first, and reaches RecorderProc, which logs "previous", when nothing
// takes it or a handler calls Default.
class WindowDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        Log().clear();
        parentWindow = MakeRecorder();
        ASSERT_NE(parentWindow, nullptr);
        ASSERT_TRUE(parent.Subclass(parentWindow));
        HWND buttonWindow = MakeRecorder(parentWindow, kButtonId);
        ASSERT_TRUE(button.Subclass(buttonWindow));
    }
    // Destroys the child as well, so both objects have let go of their windows before they are
    // destroyed.
    void TearDown() override { ::DestroyWindow(parentWindow); }

    // The button's click as its parent receives it.
    LRESULT Click() {
        // The control's id is in the low word, the notification code in the high word, and lParam
        // names the control, from which the framework finds the object to offer the message to.
        return ::SendMessageW(parentWindow, WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED),
                              reinterpret_cast<LPARAM>(button.Hwnd()));
    }

    HWND parentWindow = nullptr;
    TestWindow parent;
    TestWindow button;
};

TEST(WindowDispatchOrder, ControlThenCommandThenMessageMapThenThePreviousProcedure) {
    struct Case {
        bool controlTakes;
        bool command;
        bool handler;
        std::vector<std::string> log;
        LRESULT answer;
    };
    // Each row takes away the first taker of the row before, so the log shows who comes next. The
    // answer tells them apart as well: 7 from the control, 0 from a command, which returns
    // nothing, 9 from the handler and 42 from RecorderProc.
    const Case cases[] = {
        {true, true, true, {"reflected"}, 7},
        {false, true, true, {"reflected", "command"}, 0},
        {false, false, true, {"reflected", "handler"}, 9},
        {false, false, false, {"reflected", "previous"}, kPreviousAnswer},
    };
    for (const Case& c : cases) {
        TestWindow window;
        TestWindow control;
        HWND host = MakeRecorder();
        ASSERT_TRUE(window.Subclass(host));
        ASSERT_TRUE(control.Subclass(MakeRecorder(host, kButtonId)));
        control.takeReflected = c.controlTakes;
        if (c.command) {
            window.OnCommand(kButtonId, [] { Log().push_back("command"); });
        }
        if (c.handler) {
            window.On(WM_COMMAND, [](WPARAM, LPARAM) -> LRESULT {
                Log().push_back("handler");
                return 9;
            });
        }
        Log().clear();
        const LRESULT answer = ::SendMessageW(host, WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED),
                                              reinterpret_cast<LPARAM>(control.Hwnd()));
        EXPECT_EQ(Log(), c.log) << c.controlTakes << c.command << c.handler;
        EXPECT_EQ(answer, c.answer);
        ::DestroyWindow(host);
    }
}

// A message names its control by handle, and any program can send one naming a window of its own
// that carries whatever properties it likes: only windows of the receiving thread are offered it.
TEST_F(WindowDispatch, ControlOfAnotherThreadIsNeverOfferedTheMessage) {
    struct Case {
        const char* what;
        bool frameworkWindow;  // driven by an object on its own thread, or a bare window
    };
    const Case cases[] = {{"a framework window of another thread", true},
                          {"a bare window carrying the framework's property", false}};
    for (const Case& c : cases) {
        TestWindow elsewhere;
        // If the message were offered to this object it would log "reflected" and answer 7,
        // instead of "previous" and 42.
        elsewhere.takeReflected = true;
        HWND foreign = nullptr;
        win::UniqueKernelHandle made(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        win::UniqueKernelHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        std::thread owner([&] {
            HWND window = MakeRecorder();
            if (c.frameworkWindow) {
                elsewhere.Subclass(window);
            } else {
                // What the framework once wrote on its windows: a property naming the object.
                ::SetPropW(window, L"Snapwick.Window", &elsewhere);
            }
            // Written before made is set and read after the wait for it, so the test thread sees
            // the finished value. The window then stays alive until done is set, after the message
            // was answered.
            foreign = window;
            ::SetEvent(made.get());
            ::WaitForSingleObject(done.get(), INFINITE);
            ::RemovePropW(window, L"Snapwick.Window");
            ::DestroyWindow(window);
        });
        ::WaitForSingleObject(made.get(), INFINITE);
        ASSERT_NE(foreign, nullptr) << c.what;
        Log().clear();
        const LRESULT answer =
            ::SendMessageW(parentWindow, WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED),
                           reinterpret_cast<LPARAM>(foreign));
        EXPECT_EQ(Log(), (std::vector<std::string>{"previous"})) << c.what;
        EXPECT_EQ(answer, kPreviousAnswer) << c.what;
        ::SetEvent(done.get());
        // The thread uses elsewhere and both events, so it must end before they go out of scope.
        owner.join();
    }
}

TEST_F(WindowDispatch, CommandsAreFoundByIdAndNotificationCode) {
    // Without a code the command stands for BN_CLICKED, the code Click sends.
    parent.OnCommand(kButtonId, [] { Log().push_back("clicked"); });
    parent.OnCommand(
        kButtonId, [] { Log().push_back("focus"); }, BN_SETFOCUS);
    ::SendMessageW(parentWindow, WM_COMMAND, MAKEWPARAM(kButtonId, BN_SETFOCUS),
                   reinterpret_cast<LPARAM>(button.Hwnd()));
    Click();
    // Another code of the same control has no command: the previous procedure gets it.
    ::SendMessageW(parentWindow, WM_COMMAND, MAKEWPARAM(kButtonId, BN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(button.Hwnd()));
    EXPECT_EQ(Log(), (std::vector<std::string>{"reflected", "focus", "reflected", "clicked",
                                               "reflected", "previous"}));
}

TEST_F(WindowDispatch, LaterRegistrationReplacesTheEarlierAndDefaultReachesThePrevious) {
    parent.On(kTestMessage, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    parent.On(kTestMessage, [this](WPARAM, LPARAM) -> LRESULT {
        Log().push_back("handler");
        // Passes the message being handled to RecorderProc: 42 there, 43 from this handler. The
        // first registration's 1 never shows.
        return parent.Default() + 1;
    });
    EXPECT_EQ(::SendMessageW(parentWindow, kTestMessage, 0, 0), kPreviousAnswer + 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"handler", "previous"}));
}

TEST_F(WindowDispatch, ExceptionNeverLeavesTheWindowAndTheMessageGetsItsDefault) {
    // An exception must not unwind through the system's message dispatch, so the object catches it
    // and treats the message as not handled: RecorderProc answers 42.
    parent.On(kTestMessage, [](WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("map"); });
    EXPECT_EQ(::SendMessageW(parentWindow, kTestMessage, 0, 0), kPreviousAnswer);

    parent.OnCommand(kButtonId, [] { throw std::bad_alloc(); });
    Log().clear();
    EXPECT_EQ(Click(), kPreviousAnswer);
    EXPECT_EQ(Log(), (std::vector<std::string>{"reflected", "previous"}));

    button.throwOnReflected = true;
    Log().clear();
    EXPECT_EQ(Click(), kPreviousAnswer);
    EXPECT_EQ(Log(), (std::vector<std::string>{"reflected", "previous"}));

    // The window goes on working: the next message finds its handler and its Default().
    parent.On(kTestMessage, [this](WPARAM, LPARAM) -> LRESULT { return parent.Default() * 2; });
    EXPECT_EQ(::SendMessageW(parentWindow, kTestMessage, 0, 0), 2 * kPreviousAnswer);
}

TEST_F(WindowDispatch, MessageSentFromAHandlerHasADefaultOfItsOwn) {
    LRESULT nested = 0;
    parent.On(kTestMessage, [&](WPARAM wParam, LPARAM) -> LRESULT {
        // Only the outer message, with 0, sends another, so the nesting stops at one level.
        if (wParam == 0) {
            nested = ::SendMessageW(parentWindow, kTestMessage, 5, 0);
        }
        // Runs for the nested message first, then for the outer one. If the object kept just the
        // latest message, the outer Default would pass on 5 and answer 47 instead of 42.
        return parent.Default();
    });
    // The previous procedure answers 42 plus wParam: each Default passed its own message on.
    EXPECT_EQ(::SendMessageW(parentWindow, kTestMessage, 0, 0), kPreviousAnswer);
    EXPECT_EQ(nested, kPreviousAnswer + 5);
}

TEST(WindowLifetime, ObjectLetsGoAtNcDestroyAndCanTakeAnotherWindow) {
    TestWindow window;
    bool sawNcDestroy = false;
    // WM_NCDESTROY is the last message a window receives, so the object can let go once it has
    // been handled.
    window.On(WM_NCDESTROY, [&](WPARAM, LPARAM) -> LRESULT {
        sawNcDestroy = true;
        return window.Default();
    });
    HWND first = MakeRecorder();
    ASSERT_TRUE(window.Subclass(first));
    // Refused while first is held, and window goes on driving first: destroying that one is what
    // triggers the handler.
    EXPECT_FALSE(window.Subclass(MakeRecorder()));  // one window at a time
    ::DestroyWindow(first);
    EXPECT_TRUE(sawNcDestroy);
    EXPECT_EQ(window.Hwnd(), nullptr);
    EXPECT_FALSE(window.IsWindow());

    HWND second = MakeRecorder();
    ASSERT_TRUE(window.Subclass(second));
    EXPECT_EQ(window.Hwnd(), second);
    ::DestroyWindow(second);
    EXPECT_EQ(window.Hwnd(), nullptr);
}

TEST(WindowLifetime, ObjectThatDiesFirstLeavesTheWindowToItsOwnProcedure) {
    Log().clear();
    HWND control = MakeRecorder();
    {
        TestWindow window;
        ASSERT_TRUE(window.Subclass(control));
        window.On(kTestMessage, [](WPARAM, LPARAM) -> LRESULT { return 5; });
        ASSERT_EQ(::SendMessageW(control, kTestMessage, 0, 0), 5);
    }
    // With the object gone the message goes straight to RecorderProc, so the answer is 42 and not
    // 5. The handler never called Default, so this is the log's single entry.
    EXPECT_EQ(::SendMessageW(control, kTestMessage, 0, 0), kPreviousAnswer);
    EXPECT_EQ(Log(), (std::vector<std::string>{"previous"}));
    EXPECT_TRUE(::DestroyWindow(control));
}

TEST(WindowLifetime, ObjectOfAnOwnClassWindowThatDiesFirstLeavesItToTheSystem) {
    // Declared outside the block, since the class must stay registered until its window has been
    // destroyed below.
    const win::WindowClass windowClass(L"SnapwickWindowTestOwn", 0);
    ASSERT_TRUE(windowClass);
    HWND hwnd = nullptr;
    {
        TestWindow window;
        window.On(kTestMessage, [](WPARAM, LPARAM) -> LRESULT { return 5; });
        hwnd = window.Create(windowClass, 0, L"own", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100},
                             nullptr);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(window.Hwnd(), hwnd);
        ASSERT_EQ(::SendMessageW(hwnd, kTestMessage, 0, 0), 5);
    }
    // DefWindowProc answers now.
    EXPECT_EQ(::SendMessageW(hwnd, kTestMessage, 0, 0), 0);
    EXPECT_TRUE(::DestroyWindow(hwnd));
}

TEST(WindowLifetime, OwnClassWindowSeesItsFirstMessagesAndLetsGoWhenDestroyed) {
    const win::WindowClass windowClass(L"SnapwickWindowTestCreate", 0);
    TestWindow window;
    bool created = false;
    // Must be registered before Create, because WM_CREATE arrives while the window is still being
    // created. Answering 0 lets creation go on; -1 would end it.
    window.On(WM_CREATE, [&](WPARAM, LPARAM) -> LRESULT {
        created = true;
        return 0;
    });
    HWND hwnd =
        window.Create(windowClass, 0, L"own", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100}, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(created);
    window.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(window.Hwnd(), nullptr);
}

TEST(WindowClassOwner, RegistersForItsLifeAndNeverTakesOverAnotherOwnersClass) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    {
        const win::WindowClass first(L"SnapwickWindowTestClass", CS_HREDRAW);
        ASSERT_TRUE(first);
        ASSERT_TRUE(::GetClassInfoExW(instance, L"SnapwickWindowTestClass", &info));
        EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW));
        {
            // Windows registers a name once per module, so this registration fails and second
            // stays empty.
            const win::WindowClass second(L"SnapwickWindowTestClass", 0);
            EXPECT_FALSE(second);
            TestWindow window;
            // The name exists, yet an empty owner must not create windows of the class first
            // holds.
            EXPECT_EQ(window.Create(second, 0, L"", WS_POPUP, RECT{}, nullptr), nullptr);
        }
        EXPECT_TRUE(::GetClassInfoExW(instance, L"SnapwickWindowTestClass", &info));
    }
    EXPECT_FALSE(::GetClassInfoExW(instance, L"SnapwickWindowTestClass", &info));
}

// Every cracker once: the message as the system sends it, the typed arguments it gives.
TEST(WindowCrackers, EachMessageIsCrackedIntoItsTypedArguments) {
    TestWindow window;
    HWND hwnd = MakeRecorder();
    ASSERT_TRUE(window.Subclass(hwnd));
    std::string seen;
    const auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) {
        seen.clear();
        return ::SendMessageW(hwnd, message, wParam, lParam);
    };
    using namespace win::crack;
    // Writes each value followed by a blank, as in "1 -5 -7 " for the mouse move below, so
    // handlers and expectations are compared as plain text.
    const auto text = [](auto... values) { return ((std::to_string(values) + " ") + ...); };

    window.On(WM_MOUSEMOVE, Mouse([&](UINT keys, POINT p) { seen = text(keys, p.x, p.y); }));
    // Coordinates are signed 16-bit words, negative when a captured pointer is left of or above
    // the client area. Read unsigned, -5 would come out as 65531.
    send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-5, -7));
    EXPECT_EQ(seen, text(MK_LBUTTON, -5, -7));

    window.On(WM_SIZE, Size([&](UINT kind, int cx, int cy) { seen = text(kind, cx, cy); }));
    // Sizes are unsigned words: read as signed, 40000 would become -25536.
    send(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(40000, 300));
    EXPECT_EQ(seen, text(SIZE_MAXIMIZED, 40000, 300));

    window.On(WM_VSCROLL, Scroll([&](int request, int thumb, HWND bar) {
                  seen = text(request, thumb) + (bar == hwnd ? "bar" : "?");
              }));
    // The thumb position is signed, so the high word 0xFFFF must arrive as -1.
    send(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(-1)),
         reinterpret_cast<LPARAM>(hwnd));
    EXPECT_EQ(seen, text(SB_THUMBTRACK, -1) + "bar");

    // A stock brush needs no deleting, and the handler's brush has to come back as the message's
    // answer, since that is what Windows paints the control's background with.
    const HBRUSH brush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    window.On(WM_CTLCOLORSTATIC, CtlColor([&](HDC dc, HWND control) {
                  seen = text(reinterpret_cast<uintptr_t>(dc)) + (control == hwnd ? "me" : "?");
                  return brush;
              }));
    EXPECT_EQ(send(WM_CTLCOLORSTATIC, 77, reinterpret_cast<LPARAM>(hwnd)),
              reinterpret_cast<LRESULT>(brush));
    EXPECT_EQ(seen, text(77) + "me");

    window.On(WM_COMMAND, Command([&](int id, int code, HWND control) {
                  seen = text(id, code) + (control == nullptr ? "menu" : "?");
              }));
    send(WM_COMMAND, MAKEWPARAM(900, 0), 0);
    EXPECT_EQ(seen, text(900, 0) + "menu");

    window.On(WM_SYSCOMMAND, SysCommand([&](UINT command) { seen = text(command); }));
    // Windows uses the low four bits of the command internally, so the cracker has to mask them
    // off: 0xF012 arrives as SC_MOVE, 0xF010.
    send(WM_SYSCOMMAND, SC_MOVE | 0x0002, 0);
    EXPECT_EQ(seen, text(SC_MOVE));

    window.On(WM_SHOWWINDOW, Show([&](bool shown, UINT status) { seen = text(shown, status); }));
    send(WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
    EXPECT_EQ(seen, text(false, SW_PARENTCLOSING));

    window.On(WM_HOTKEY,
              HotKey([&](int id, UINT modifiers, UINT key) { seen = text(id, modifiers, key); }));
    send(WM_HOTKEY, 3, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'K'));
    EXPECT_EQ(seen, text(3, MOD_CONTROL | MOD_SHIFT, 'K'));

    window.On(WM_KEYDOWN, KeyDown([&](UINT key) { seen = text(key); }));
    send(WM_KEYDOWN, VK_RETURN, 0x001C0001);
    EXPECT_EQ(seen, text(VK_RETURN));

    window.On(WM_CHAR, Char([&](wchar_t ch) { seen = text(static_cast<int>(ch)); }));
    send(WM_CHAR, 0x00E9, 1);
    EXPECT_EQ(seen, text(0xE9));

    window.On(WM_TIMER, Timer([&](UINT_PTR id) { seen = text(id); }));
    send(WM_TIMER, 12, 0);
    EXPECT_EQ(seen, text(UINT_PTR{12}));

    // Qualified because the using directive above leaves a bare SetCursor ambiguous with the Win32
    // function of that name.
    window.On(WM_SETCURSOR, win::crack::SetCursor([&](HWND under, UINT hitTest, UINT mouse) {
                  seen = text(hitTest, mouse) + (under == hwnd ? "me" : "?");
                  return TRUE;
              }));
    // The hit test is lParam's low word, the mouse message its high word. A TRUE answer stops
    // further cursor handling, so the result must come back unchanged.
    EXPECT_EQ(
        send(WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
        TRUE);
    EXPECT_EQ(seen, text(HTCLIENT, WM_MOUSEMOVE) + "me");

    // A callable without a result answers 0; one with a result answers with it.
    window.On(kTestMessage, NoArgs([&] { seen = "void"; }));
    EXPECT_EQ(send(kTestMessage, 0, 0), 0);
    EXPECT_EQ(seen, "void");
    window.On(kTestMessage, NoArgs([&] { return window.Default() + 1; }));
    EXPECT_EQ(send(kTestMessage, 0, 0), kPreviousAnswer + 1);
    ::DestroyWindow(hwnd);
}

TEST(WindowHelpers, WindowTextIsTheWholeText) {
    HWND hwnd = MakeRecorder();
    // Covers an empty text, one ending in a blank and one of 5003 characters, whose last three
    // show that no fixed buffer cut it off.
    for (const std::wstring& text : {std::wstring(), std::wstring(L"Korvelnet Pixquill "),
                                     std::wstring(5000, L'x') + L"\u00e9nd"}) {
        ASSERT_TRUE(::SetWindowTextW(hwnd, text.c_str()));
        EXPECT_EQ(win::WindowText(hwnd), text);
    }
    ::DestroyWindow(hwnd);
}

TEST(WindowHelpers, ChildRectIsInItsParentsClientCoordinates) {
    // A parent with a caption and a border: its client area does not start at its window's.
    HWND parentWindow = ::CreateWindowExW(0, RecorderClass(), L"", WS_OVERLAPPEDWINDOW, 50, 60, 400,
                                          300, nullptr, nullptr, nullptr, nullptr);
    HWND child = MakeRecorder(parentWindow, kButtonId);
    // Replaces the place and size MakeRecorder chose. The right edge is then 17 + 120 = 137 and
    // the bottom 23 + 45 = 68, measured from the parent's client corner.
    ASSERT_TRUE(::MoveWindow(child, 17, 23, 120, 45, FALSE));
    const RECT rect = win::ChildRect(child);
    EXPECT_EQ(rect.left, 17);
    EXPECT_EQ(rect.top, 23);
    EXPECT_EQ(rect.right, 137);
    EXPECT_EQ(rect.bottom, 68);
    ::DestroyWindow(parentWindow);
}

}  // namespace
