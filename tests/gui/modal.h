// Answering the modal boxes and menus that a window of this thread opens, each
// under a time limit, so that no test can hang on one.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a dialog or message box showed when it came up.
struct ShownBox {
    std::string caption;
    std::vector<std::string> texts;  // the static texts, in child order
    std::string text;                // the same, joined by line feeds
    std::vector<int> buttons;        // the button identifiers
    HWND window = nullptr;
    HWND owner = nullptr;
    int pressed = 0;                 // the button the answer pressed, if any
};

// What `window` shows now: its caption, owner, static texts and buttons.
ShownBox ReadBox(HWND window);

// While it lives, each dialog or message box of this thread (or, given a
// caption, each window of this thread with that title) is noted when it is
// first activated, once its texts are in place, and given to `answer` there.
// Whatever dialog is still open after `limitMs` is cancelled, and TimedOut()
// tells so.
class ModalAnswerer {
public:
    using Answer = std::function<void(ModalAnswerer& self, ShownBox& box)>;
    explicit ModalAnswerer(Answer answer, DWORD limitMs = 10000, std::string caption = "");
    // Lets `act` have the first window titled `caption` once its activation is over.
    ModalAnswerer(const std::string& caption, std::function<void(HWND)> act, DWORD limitMs = 10000);
    ~ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // Every box noted, in order; Box() is the first (empty before one came).
    const std::vector<ShownBox>& Boxes() const { return boxes_; }
    const ShownBox& Box() const;
    bool Seen() const { return !boxes_.empty(); }
    // Activations of matching windows, the same window's again included.
    int Count() const { return activations_; }
    bool TimedOut() const { return timedOut_; }

    // Runs `act` from the box's own loop once the activation is over; never
    // once the answerer is gone.
    void Later(std::function<void()> act);

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK Deadline(HWND, UINT, UINT_PTR, DWORD);
    static void CALLBACK RunLater(HWND, UINT, UINT_PTR, DWORD);
    bool Matches(HWND window) const;

    Answer answer_;
    std::string caption_;
    uintptr_t serial_;
    HHOOK hook_ = nullptr;
    UINT_PTR timer_ = 0;
    std::vector<std::pair<UINT_PTR, std::function<void()>>> later_;
    std::vector<ShownBox> boxes_;
    int activations_ = 0;
    bool timedOut_ = false;
};

// The first box gets every press, in order; later boxes are only noted.
ModalAnswerer::Answer PressAll(std::vector<int> presses);
// Each box gets the next press, IDCANCEL once they are used up; `prepare`
// sees each box before its button is pressed.
ModalAnswerer::Answer PressEach(std::vector<int> presses,
                                std::function<void(HWND box, const ShownBox& shown)> prepare = nullptr);
// `act` gets the first box once its activation is over.
ModalAnswerer::Answer ActOnFirst(std::function<void(HWND box)> act);

// Posts a click of button `id` of `dialog` as the button itself would report it.
void PostClick(HWND dialog, int id);
std::string WindowText(HWND window);
std::string ClassName(HWND window);

// The folder of the running test program, with its backslash.
std::string TestProgramFolder();
// The folder the build puts the program and its help in, with its backslash.
std::string BuiltProgramFolder();

// While it lives, once a menu that this thread tracks has been up for
// `afterMs`, `act` runs on each tick until it answers true; the menu is then
// closed if `closeWhenDone`. A menu still up `limitMs` after it came is closed.
class MenuDriver {
public:
    MenuDriver(std::function<bool()> act, bool closeWhenDone, DWORD afterMs = 100, DWORD limitMs = 10000);
    ~MenuDriver();
    MenuDriver(const MenuDriver&) = delete;
    MenuDriver& operator=(const MenuDriver&) = delete;
    // Whether `act` has answered true.
    bool Done() const { return done_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    std::function<bool()> act_;
    bool closeWhenDone_;
    DWORD afterMs_, limitMs_;
    HHOOK hook_ = nullptr;
    UINT_PTR timer_ = 0;
    DWORD started_ = 0;
    bool inMenu_ = false;
    bool done_ = false;
};

// A menu driver that lets `look` see the menu once it is up, then closes it;
// a menu never shown leaves `Shown()` false.
class MenuCloser : public MenuDriver {
public:
    explicit MenuCloser(std::function<void()> look, DWORD afterMs = 100, DWORD limitMs = 10000);
    bool Shown() const { return Done(); }
};

// Runs this thread's messages through `dispatch` until `done` holds or
// `limitMs` passes; answers whether `done` held.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 5000,
               const std::function<void(MSG&)>& dispatch = nullptr);
// Runs the messages already waiting for this thread.
void PumpWaiting(const std::function<void(MSG&)>& dispatch = nullptr);
