// The one crossing between the program's bytes and Qt's text. File names
// and messages are bytes in the locale's encoding; typed parameters are
// UTF-8, as are the preview's visible lines (ui/preview.h).
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/ansi_text.h"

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

// A text parameter as its box shows it: typed text is UTF-8; bytes that are
// not (an 8-bit text from the command line) are Windows-1252 text.
inline QString FromParamText(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return FromUtf8(bytes);
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char b : bytes) {
    const char32_t c = FromWindows1252(static_cast<unsigned char>(b));
    text += QChar(static_cast<char16_t>(c));
  }
  return text;
}

// What a parameter box holds of typed text.
inline std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace quill
