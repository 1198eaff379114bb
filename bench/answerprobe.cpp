// Measures how long the running Keepwrite takes to answer its main window:
// finds the window of class "CKWMainWindow", sends it WM_NULL every few
// milliseconds and records the longest round trip, until the stop file
// appears or the time is up.
//   answerprobe [--stop-file PATH] [--seconds N] [--interval-ms N]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <algorithm>

namespace {
double Now(const LARGE_INTEGER& frequency) {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

bool FileExists(const char* path) { return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }
}

int main(int argc, char** argv) {
    const char* stopFile = nullptr;
    double seconds = 600;
    DWORD interval = 5;
    double after = 0;  // seconds: the longest answer from then on is told apart
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--stop-file")) stopFile = argv[i + 1];
        else if (!strcmp(argv[i], "--seconds")) seconds = atof(argv[i + 1]);
        else if (!strcmp(argv[i], "--interval-ms")) interval = static_cast<DWORD>(atoi(argv[i + 1]));
        else if (!strcmp(argv[i], "--after")) after = atof(argv[i + 1]);
        else {
            fprintf(stderr, "usage: answerprobe [--stop-file PATH] [--seconds N] [--interval-ms N] [--after SECONDS]\n");
            return 2;
        }
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const double start = Now(frequency);
    const double end = start + seconds * 1000.0;

    HWND window = nullptr;
    while (!(window = FindWindowA("CKWMainWindow", nullptr))) {
        if (Now(frequency) > start + 60000.0 || FileExists(stopFile)) {
            fprintf(stderr, "answerprobe: no window of class CKWMainWindow\n");
            return 1;
        }
        Sleep(50);
    }

    std::vector<double> trips;
    double longest = 0, longestAt = 0, longestAfter = 0;
    int unanswered = 0;
    while (Now(frequency) < end && !FileExists(stopFile)) {
        double t0 = Now(frequency);
        DWORD_PTR result = 0;
        // A generous timeout: a hung window is what is being measured, not a reason to give up.
        LRESULT answered = SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result);
        double trip = Now(frequency) - t0;
        if (!answered) {
            if (!IsWindow(window)) break;
            ++unanswered;
        }
        trips.push_back(trip);
        if (trip > longest) {
            longest = trip;
            longestAt = (t0 - start) / 1000.0;
        }
        if ((t0 - start) / 1000.0 >= after && trip > longestAfter) longestAfter = trip;
        Sleep(interval);
    }
    if (trips.empty()) {
        fprintf(stderr, "answerprobe: no answer measured\n");
        return 1;
    }
    std::vector<double> sorted = trips;
    std::sort(sorted.begin(), sorted.end());
    double p99 = sorted[static_cast<size_t>(static_cast<double>(sorted.size() - 1) * 0.99)];
    printf("longest answer %.1f ms (at %.1f s), 99th percentile %.1f ms, median %.2f ms, %u probes, %d unanswered\n",
           longest, longestAt, p99, sorted[sorted.size() / 2], static_cast<unsigned>(trips.size()), unanswered);
    if (after > 0) printf("longest answer from %.1f s on: %.1f ms\n", after, longestAfter);
    return 0;
}
