#pragma once

// Simulated I/O faults for tests: a VFS that passes every call to the default one and fails the
// Nth write, sync or read, or reports the disk full on the Nth write, counted from the moment it
// is armed. Installed as the process's default VFS, so every connection the program opens goes
// through it without any change to the program.
class FaultVfs
{
public:
    enum class Kind { Write, Sync, Read, DiskFull };

    // Registers the VFS as the default; call before the first connection opens. Idempotent.
    static void install();

    // Counts the calls of `kind` from now on; the `nth` of them fails (none when 0), and with
    // `persistent` every later one too, as a disk that stays broken.
    static void arm(Kind kind, int nth, bool persistent = false);
    // Stops counting and failing.
    static void disarm();

    // Calls of the armed kind seen since arm(), and whether a fault was injected.
    [[nodiscard]] static int calls();
    [[nodiscard]] static bool fired();

    [[nodiscard]] static const char *name(Kind kind);
};
