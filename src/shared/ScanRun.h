#pragma once
#include <QtGlobal>

class QKeyEvent;

namespace vk {

// Tells a barcode scanner's keys from a person's by their timing alone, with no widget.
//
// A scanner sends its characters a few milliseconds apart and ends them with Enter. A quick
// typist keeps about 40 ms a key and rolls a pair of keys 15 ms apart now and then, but never
// eight keys in a row under 20 ms. So a run is a stretch of characters each within 20 ms of
// the one before, and it is a scan only once it holds at least eight of them (as long as the
// shortest code a label carries) and its Enter comes within half a second of its last key (a
// keyboard driver or a busy machine may hold the Enter back a little). Anything slower, or
// shorter, is typing: a slow scanner is then asked about what a person would be asked about,
// which is safe; a typist is never taken for a scanner.
//
// Feed every key press of a window, in order, to feed() (or the character()/enter()/
// interrupt() calls beneath it). What a key did to the run comes back as a Step; the
// caller decides what to do with it (keep what the run typed, or drop it on ScanEnter).
class ScanRun {
public:
    static constexpr qint64 kKeyGapMs = 20;   // the longest gap between two keys of one run
    static constexpr int kMinKeys = 8;        // the fewest characters that make a run a scan
    static constexpr qint64 kEnterGapMs = 500; // the longest wait for a scan's Enter

    // When a key came: the platform's time stamp (ms) when it gives one (0 when not), and
    // always the time it was received (ms on a steady clock).
    struct Moment {
        quint64 stamp = 0;
        qint64 received = 0;
        // A key stamped `stamp` by the platform, received now.
        static Moment now(quint64 stamp);
    };
    // The time between two keys: by the stamps when both have one and they run forward,
    // else by when they were received.
    static qint64 gapMs(const Moment& before, const Moment& after);

    enum class Step {
        Ignored,   // a modifier key alone: the run goes on as it was
        Broken,    // a key that types nothing (function key, arrow, Tab, a chord, a held key): no run now
        Started,   // a character that begins a new run (the first, or one after a pause)
        Continued, // a character within the run's pace
        Enter,     // an Enter that ends no scan: it does what an Enter always does
        ScanEnter, // the Enter of a scan: the run's characters came from a scanner
    };

    // Classifies a key press and feeds it: Enter/Return, a modifier alone, a key that types
    // nothing, or a printable character.
    Step feed(const QKeyEvent& key);
    Step feed(const QKeyEvent& key, const Moment& at);

    Step character(const Moment& at);
    Step enter(const Moment& at); // an Enter with no Ctrl, Alt or Meta held
    void interrupt();             // any key that ends the run without a scan

    bool active() const { return m_active; }
    int keys() const { return m_active ? m_keys : 0; } // the current run's characters
    // Whether the current run is already long and quick enough to be a scan.
    bool isScan() const { return m_active && m_keys >= kMinKeys; }

private:
    bool m_active = false;
    int m_keys = 0;
    Moment m_last;
};

} // namespace vk
