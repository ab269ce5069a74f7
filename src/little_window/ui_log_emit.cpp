#include "little_window/repeat_limited_log.h"
#include "shell/log/ui_log.h"

namespace halvex::little_window {

// Apart from the gate itself, so the fuzz target can take the gate without the log writer.
void emitToUiLog(int level, const std::string& line) { UILogImpl("UI", level, "{}", line); }

}  // namespace halvex::little_window
