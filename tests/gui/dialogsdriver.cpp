#include "dialogsdriver.h"

#include <commctrl.h>

#include "screenshot.h"
#include "ui/uinames.h"

namespace {
// The thread timer calls back without a pointer of ours: one script runs at a
// time, on the test's one thread.
ModalScript* activeScript = nullptr;
const UINT kTickMs = 15;
// Long enough for the display to show what was drawn; only pictures wait for it.
const DWORD kSettleMs = 300;

struct Search {
    std::string caption;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM data) {
    Search* search = reinterpret_cast<Search*>(data);
    if (ClassName(window) != KW_DIALOG_CLASS || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    if (search->caption != WindowText(window)) return TRUE;
    search->found = window;
    return FALSE;
}

BOOL CALLBACK CollectDialogs(HWND window, LPARAM data) {
    if (ClassName(window) == KW_DIALOG_CLASS && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

RECT Around(HWND window) {
    RECT area = {};
    GetWindowRect(window, &area);
    return area;
}
}

ModalScript::ModalScript(DWORD limitMs) : limitMs_(limitMs) {}

ModalScript::~ModalScript() {
    if (timer_) KillTimer(nullptr, timer_);
    if (activeScript == this) activeScript = nullptr;
}

ShownBox* ModalScript::WaitingBox(const std::string& caption) {
    for (ShownBox& box : waiting_) {
        if (box.caption == caption && IsWindow(box.window) && IsWindowVisible(box.window) &&
            IsWindowEnabled(box.window))
            return &box;
    }
    return nullptr;
}

ModalScript& ModalScript::Step(const std::string& what, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back(Entry{what, std::move(ready), std::move(act), 0});
    return *this;
}

ModalScript& ModalScript::Shot(const std::string& caption, const std::string& name) {
    OnWindow(caption, [name](HWND window) {
        if (!window || !PicturesWanted()) return;
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SaveWindowPicture(window, name);
    });
    steps_.back().settleMs = kSettleMs;
    return *this;
}

ModalScript& ModalScript::OnWindow(const std::string& caption, std::function<void(HWND)> act) {
    return Step(
        "window \"" + caption + "\"", [caption] { return FindThreadDialog(caption) != nullptr; },
        [caption, act] { act(FindThreadDialog(caption)); });
}

ModalScript& ModalScript::AnswerBox(const std::string& caption, int button) {
    return Step(
        "box \"" + caption + "\"", [this, caption] { return WaitingBox(caption) != nullptr; },
        [this, caption, button] {
            ShownBox* waiting = WaitingBox(caption);
            // Read again now that the box is up: some boxes are activated
            // before their texts are in place.
            ShownBox box = ReadBox(waiting->window);
            waiting_.erase(waiting_.begin() + (waiting - waiting_.data()));
            box.pressed = button;
            boxes.push_back(box.caption + "|" + box.text);
            PostClick(box.window, button);
        });
}

ModalScript& ModalScript::ShotBox(const std::string& caption, const std::string& name) {
    auto up = [this, caption] { return WaitingBox(caption) != nullptr; };
    // The moment to wait is counted from the box being up, not from the step before.
    Step("box \"" + caption + "\"", up, [] {});
    Step(
        "box \"" + caption + "\"", up,
        [this, caption, name] {
            if (!PicturesWanted()) return;
            const ShownBox* box = WaitingBox(caption);
            RedrawWindow(box->window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            RECT area = Around(box->window);
            if (box->owner) {
                RECT owner = Around(box->owner);
                UnionRect(&area, &area, &owner);
            }
            SaveScreenPicture(area, name);
        });
    steps_.back().settleMs = kSettleMs;
    return *this;
}

void ModalScript::Start() {
    waiting_.clear();
    // One answerer at a time: the one before goes before the next is made.
    answerer_.reset();
    // Only notes the boxes; the steps answer them in their order. Its own
    // limit comes after the script's, which closes what is left first.
    answerer_.reset(new ModalAnswerer([this](ModalAnswerer&, ShownBox& box) { waiting_.push_back(box); },
                                      limitMs_ + kSettleMs));
    activeScript = this;
    startTick_ = GetTickCount();
    currentSince_ = startTick_;
    timer_ = SetTimer(nullptr, 0, kTickMs, Tick);
}

std::string ModalScript::Failure() const {
    if (!failure_.empty()) return failure_;
    if (next_ < steps_.size()) return "the dialog closed before the step: " + steps_[next_].what;
    return "";
}

VOID CALLBACK ModalScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (activeScript) activeScript->RunTick();
}

void ModalScript::RunTick() {
    if (!failure_.empty()) {
        Abort();
        return;
    }
    if (GetTickCount() - startTick_ > limitMs_) {
        failure_ = next_ < steps_.size() ? "timed out waiting for: " + steps_[next_].what
                                         : "a dialog was still open after the last step";
        Abort();
        return;
    }
    if (next_ >= steps_.size()) return;
    Entry& step = steps_[next_];
    if (GetTickCount() - currentSince_ < step.settleMs || !step.ready()) return;
    // Counted before acting: the act may run a nested modal loop that ticks again.
    ++next_;
    currentSince_ = GetTickCount();
    step.act();
}

void ModalScript::Abort() {
    std::vector<HWND> open;
    EnumThreadWindows(GetCurrentThreadId(), CollectDialogs, reinterpret_cast<LPARAM>(&open));
    // The enabled one is on top: boxes first, then the dialog under them.
    for (HWND window : open) {
        if (!IsWindowEnabled(window)) continue;
        for (int id : {IDCANCEL, IDNO, IDOK}) {
            if (GetDlgItem(window, id)) {
                PostClick(window, id);
                break;
            }
        }
    }
}

HWND FindThreadDialog(const std::string& caption) {
    Search search = {caption, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ControlText(HWND dialog, int id) {
    char text[1024] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void ClickButton(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

void SelectPage(HWND sheet, int index) { SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0); }

int PageCount(HWND sheet) {
    HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    return static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
}

std::string PageTitle(HWND sheet, int index) {
    HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    char text[128] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}
