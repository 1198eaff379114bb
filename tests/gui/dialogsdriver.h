// Driving modal dialogs from inside their own loops: a script of steps run by
// a thread timer, each step waiting for its window or for a box that the modal
// answerer (modal.h) noted, and after a time limit closing whatever is still
// open so the test ends.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modal.h"

class ModalScript {
public:
    explicit ModalScript(DWORD limitMs = 20000);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // `act` runs once `ready` answers true; steps run in order.
    ModalScript& Step(const std::string& what, std::function<bool()> ready, std::function<void()> act);
    // `act` gets the enabled dialog window titled `caption` once it is there.
    ModalScript& OnWindow(const std::string& caption, std::function<void(HWND)> act);
    // Waits for the message box titled `caption`, notes its text in `boxes`
    // and presses `button` (IDOK, IDCANCEL, IDYES, IDNO).
    ModalScript& AnswerBox(const std::string& caption, int button);
    // A picture of the dialog titled `caption` (see SaveWindowPicture), taken a
    // moment after the step before, once the drawing has reached the screen.
    ModalScript& Shot(const std::string& caption, const std::string& name);
    // A picture of the screen where the box titled `caption` stands over the
    // window that owns it, taken a moment after the box is up.
    ModalScript& ShotBox(const std::string& caption, const std::string& name);

    // Starts the timer and the answerer; call just before the modal call.
    void Start();
    // Empty when every step ran in time; else what went wrong.
    std::string Failure() const;

    // "caption|text" of every box answered, in order.
    std::vector<std::string> boxes;

private:
    struct Entry {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
        DWORD settleMs;
    };
    static VOID CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void RunTick();
    void Abort();
    // The first box noted and not yet answered that is titled `caption` and up.
    ShownBox* WaitingBox(const std::string& caption);

    std::vector<Entry> steps_;
    std::unique_ptr<ModalAnswerer> answerer_;
    std::vector<ShownBox> waiting_;
    size_t next_ = 0;
    DWORD currentSince_ = 0;
    DWORD limitMs_;
    DWORD startTick_ = 0;
    UINT_PTR timer_ = 0;
    std::string failure_;
};

// A visible, enabled dialog of this thread titled `caption`, or none.
HWND FindThreadDialog(const std::string& caption);
std::string ControlText(HWND dialog, int id);
// Clicks a check box or radio button the way the mouse does.
void ClickButton(HWND dialog, int id);
// The sheet's current page, and moving to page `index`.
HWND CurrentPage(HWND sheet);
void SelectPage(HWND sheet, int index);
int PageCount(HWND sheet);
std::string PageTitle(HWND sheet, int index);
