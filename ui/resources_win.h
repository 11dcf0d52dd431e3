// The resources built into the Windows program (ui/quillsed_win.rc).
#pragma once

#define QUILL_ICON_RESOURCE 1
#define QUILL_LOGO_RESOURCE 101

#ifdef __cplusplus
namespace quill {
inline constexpr int kIconResource = QUILL_ICON_RESOURCE;
inline constexpr int kLogoResource = QUILL_LOGO_RESOURCE;
}  // namespace quill
#endif
