// A kernel service table whose every entry records its own name in `trace`
// and answers `results[name]` (1 when not set; null for entries that hand out
// pointers), plus recording host callbacks. Tests replace single entries where
// a neighbour has to build records.
#pragma once

#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/api/KernelSdk.h"

#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace neighbours {

inline std::vector<std::string> trace;
inline std::map<std::string, int> results;

template <class Signature>
struct Recorder;

template <class R, class... A>
struct Recorder<R(A...)> {
    template <const char* Name>
    static R call(A...)
    {
        trace.emplace_back(Name);
        if constexpr (std::is_pointer_v<R>) {
            return nullptr;
        } else {
            const auto it = results.find(Name);
            return static_cast<R>(it == results.end() ? 1 : it->second);
        }
    }
};

#define NEIGHBOURS_NAME(type, name, args) inline constexpr char name##_name[] = #name;
OCR_KERNEL_SERVICE_LIST(NEIGHBOURS_NAME)
#undef NEIGHBOURS_NAME

inline OCR_KERNEL_SERVICES recording()
{
    OCR_KERNEL_SERVICES s{};
#define NEIGHBOURS_TAKE(type, name, args) s.name = &Recorder<type args>::template call<name##_name>;
    OCR_KERNEL_SERVICE_LIST(NEIGHBOURS_TAKE)
#undef NEIGHBOURS_TAKE
    return s;
}

inline int percent(int done, int total, int phase)
{
    trace.push_back("percent " + std::to_string(done) + "/" + std::to_string(total) + "/" + std::to_string(phase));
    return 1;
}
inline int screen(int kind)
{
    trace.push_back("screen " + std::to_string(kind));
    return 1;
}
inline int error(int code)
{
    trace.push_back("error " + std::to_string(code));
    return 1;
}
inline int mark(int, int, int, int, int kind)
{
    trace.push_back("mark " + std::to_string(kind));
    return 1;
}
// Abort asked at the character with this number (0 never).
inline int abortAtCharacter = 0;
inline int windowOpenResult = 1;
inline int charactersSeen = 0;
inline int window(int phase, OCR_CHAR*, int* abort)
{
    trace.push_back("window " + std::to_string(phase));
    if (phase == 1)
        return windowOpenResult;
    if (phase == 2 && ++charactersSeen == abortAtCharacter)
        *abort = 1;
    return 1;
}

// Puts the recording callbacks in place (or takes them away).
inline void hostCallbacks(bool on)
{
    DudoShowPercent = on ? percent : nullptr;
    DudoUpdateScreen = on ? screen : nullptr;
    DudoShowErrMsg = on ? error : nullptr;
    DudoMarkRectangle = on ? mark : nullptr;
    DudoRecogWindow = on ? window : nullptr;
}

inline void reset()
{
    trace.clear();
    results.clear();
    abortAtCharacter = 0;
    windowOpenResult = 1;
    charactersSeen = 0;
}

}  // namespace neighbours
