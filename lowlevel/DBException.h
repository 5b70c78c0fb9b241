/*
 * Gives the readers an exception type and the message texts that several of them share.
 */
#pragma once
#include <stdexcept>

namespace morvane {

// Errors of the database readers; each carries a complete message.
class EDB8Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kMsgShortRead = "Не удалось прочитать заданное кол-во байт";
inline constexpr const char* kMsgBadSignature = "Неверная сигнатура в заголовке страницы данных";
// ReadChunkChain throws this both for a chunk index past the object and for data running past its
// end.
inline constexpr const char* kMsgBadOffset = "Попытка использовать неверное смещение в файле";
inline constexpr const char* kMsgBadHeaderOffset = "Invalid offset in TObjectStream";
inline constexpr const char* kMsgReadError = "Ошибка чтения БД";

} // namespace morvane
