// The one crossing between the program's bytes and Qt's text. File names,
// parameters and messages are bytes in the locale's encoding; the preview's
// visible lines are UTF-8 already (ui/preview.h).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quill {

inline QString FromBytes(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string ToBytes(const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace quill
