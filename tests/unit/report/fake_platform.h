// A platform for run tests: a scripted system and operating system, and a desktop that records every
// call in order, with a clipboard that keeps the formats the way the system clipboard does.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends.h"
#include "platform/null_backends.h"

namespace bw::testing {

// Canned answers for RecordingDesktop, which copies the script when it is built; changing a script
// afterwards has no effect on a desktop already made from it.
struct DesktopScript {
    // Returned whatever name is asked for: the fake does not remember names, so creating the same
    // marker twice still answers false by default.
    bool marker_existed = false;
    platform::WindowId titled_window = 0;  // answer of the title search
    platform::WindowId class_window = 0;   // answer of the class search
    bool clipboard_opens = true;
    bool image_intact = true;
};

// The test owns the log, while the desktop and its clipboard sessions write to it through
// references. It must outlive them both, since even a session's destructor may add an event.
struct DesktopLog {
    std::vector<std::string> events;
    // SetData and Empty change this map at once, without waiting for Close. A test can also fill
    // it beforehand to see whether old formats get cleared.
    std::map<std::uint32_t, std::string> clipboard;  // format -> bytes, as left after the last close
    // The box fields keep the last message only; the number of messages shows in the "box" entries
    // of events.
    std::string box_text, box_caption;
    std::uint32_t box_style = 0;
    std::uint16_t box_language = 0;
};

class RecordingSession final : public platform::ClipboardSession {
public:
    explicit RecordingSession(DesktopLog& log) : log_(log) {}
    // The flag stops a session that was closed by hand from logging a second "clip close" on
    // destruction, so close events can be counted. It guards the destructor only: two explicit
    // calls to Close log two events.
    ~RecordingSession() override {
        if (!closed_) Close();
    }
    bool Empty() override {
        log_.events.push_back("clip empty");
        log_.clipboard.clear();
        return true;
    }
    bool SetData(std::uint32_t format, std::string_view bytes) override {
        log_.events.push_back("clip set " + std::to_string(format));
        // The event names the format alone, the bytes go here. The copy keeps embedded zero bytes,
        // and a repeated format replaces the earlier one: "one" then "two" under format 1 leaves
        // "two".
        log_.clipboard[format] = std::string(bytes);
        return true;
    }
    void Close() override {
        log_.events.push_back("clip close");
        closed_ = true;
    }

private:
    DesktopLog& log_;
    bool closed_ = false;
};

class RecordingDesktop final : public platform::Desktop {
public:
    RecordingDesktop(const DesktopScript& script, DesktopLog& log) : script_(script), log_(log) {}
    bool CreateInstanceMarker(std::string_view name) override {
        log_.events.push_back("marker " + std::string(name));
        return script_.marker_existed;
    }
    platform::WindowId FindTopLevelByTitle(std::string_view title) override {
        log_.events.push_back("find title " + std::string(title));
        return script_.titled_window;
    }
    platform::WindowId FindTopLevelByClass(std::string_view class_name) override {
        log_.events.push_back("find class " + std::string(class_name));
        return script_.class_window;
    }
    // Window and message numbers are written in decimal, so Post(5, 16) is logged as "post 5 16".
    void BringToFront(platform::WindowId window) override { log_.events.push_back("front " + std::to_string(window)); }
    void Post(platform::WindowId window, std::uint32_t message) override {
        log_.events.push_back("post " + std::to_string(window) + " " + std::to_string(message));
    }
    std::unique_ptr<platform::ClipboardSession> OpenClipboard() override {
        // A refused open is logged under its own text, so a test that counts entries equal to
        // "clip open" counts successful ones only. The caller then gets null instead of a session.
        log_.events.push_back(script_.clipboard_opens ? "clip open" : "clip open failed");
        if (!script_.clipboard_opens) return nullptr;
        return std::make_unique<RecordingSession>(log_);
    }
    void ShowMessage(std::string_view text, std::string_view caption, std::uint32_t style,
                     std::uint16_t language) override {
        log_.events.push_back("box");
        log_.box_text = text;
        log_.box_caption = caption;
        log_.box_style = style;
        log_.box_language = language;
    }
    bool OwnImageIntact() override {
        log_.events.push_back("integrity");
        return script_.image_intact;
    }

private:
    // Held by value so that a temporary DesktopScript{} can be passed in; the log is a reference
    // because the test reads it afterwards.
    DesktopScript script_;
    DesktopLog& log_;
};

class ScriptedSystem final : public platform::SystemInfo {
public:
    ScriptedSystem(std::string name, std::uint32_t lcid) : name_(std::move(name)), lcid_(lcid) {}
    std::string ComputerName() override { return name_; }
    std::uint32_t UserDefaultLcid() override { return lcid_; }
    platform::LocaleFormat UserLocaleFormat() override { return {}; }

private:
    std::string name_;
    std::uint32_t lcid_;
};

class ScriptedOs final : public platform::NullOsVersion {
public:
    explicit ScriptedOs(std::optional<std::uint32_t> platform_id) : platform_id_(platform_id) {}
    std::optional<platform::VersionRecord> Version() override {
        // An empty platform_id means the version query itself gives no answer, which differs from
        // a record whose other fields merely keep their defaults, as below.
        if (!platform_id_) return std::nullopt;
        platform::VersionRecord v;
        v.platform_id = *platform_id_;
        return v;
    }

private:
    std::optional<std::uint32_t> platform_id_;
};

// No CPUID, and clocks that advance one millisecond per reading, so a clock measurement ends.
class TickingCpu final : public platform::NullCpuAccess {
public:
    // The three clocks are views of one counter, now_, in milliseconds. After three TickCount
    // calls the time stamp reads 3000000 and the performance counter 3000, which at 1000000 per
    // second is also 3 ms, so a speed measured against either clock is 1000 MHz.
    std::uint64_t TimeStampCounter() override { return now_ * 1000000; }
    std::uint64_t PerformanceCounter() override { return now_ * 1000; }
    std::uint64_t PerformanceFrequency() override { return 1000000; }
    // Only this reading moves the time. A waiting loop has to poll TickCount to end; reading the
    // other two clocks repeatedly returns the same values.
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(++now_); }

private:
    std::uint64_t now_ = 0;
};

struct FakeMachine {
    std::string computer_name = "TESTBOX";
    std::uint32_t lcid = 0x409;
    std::optional<std::uint32_t> platform_id = 2;
    DesktopScript desktop;
    std::optional<platform::ProcessorTopology> topology;  // what the kernel states, where it does
};

class FixedTopology final : public platform::ProcessorTopologySource {
public:
    explicit FixedTopology(std::optional<platform::ProcessorTopology> t) : t_(t) {}
    std::optional<platform::ProcessorTopology> Topology() override { return t_; }

private:
    std::optional<platform::ProcessorTopology> t_;
};

// Starts from the inert backends and replaces five of them, so whatever is not set here stays
// inert. The values in m are copied and it may go away afterwards, but log is kept by reference
// and must outlive the returned holder.
inline std::unique_ptr<platform::PlatformHolder> MakeFakePlatform(const FakeMachine& m, DesktopLog& log) {
    platform::Backends b = platform::InertBackends();
    b.system = std::make_unique<ScriptedSystem>(m.computer_name, m.lcid);
    b.desktop = std::make_unique<RecordingDesktop>(m.desktop, log);
    b.cpu = std::make_unique<TickingCpu>();
    b.os = std::make_unique<ScriptedOs>(m.platform_id);
    b.topology = std::make_unique<FixedTopology>(m.topology);
    return platform::HoldBackends(std::move(b));
}

}  // namespace bw::testing
