// TODO: not built yet (placeholder so the tree links).
#include "engine/html_export.h"

namespace quill {

int ColumnWidth(int k) { (void)k; return 20; }
bool ReadNumber(const LineBuffer& line, int32_t& p, int32_t& number) { (void)line; (void)p; (void)number; return false; }
std::string_view ReadTextToTab(const LineBuffer& line, int32_t& p) { (void)line; (void)p; return {}; }
void WriteHtmlPageStart(ProgramState& s) { (void)s; }
void ApplyTableToHtml(ProgramState& s) { (void)s; }
void WriteHtmlPageEnd(ProgramState& s) { (void)s; }

}  // namespace quill
