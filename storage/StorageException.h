#pragma once
// Errors of the configuration container reader. Each carries the complete
// message text that the program shows or absorbs.
#include <stdexcept>

namespace morvane {

class EStorageException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kMsgNoContainerHeader = "Не удалось прочесть заголовок файла";
inline constexpr const char* kMsgChainHeaderShort = "Не удалось считать заголовок цепочки!";
inline constexpr const char* kMsgChainHeaderFormat = "Неверный формат заголовка цепочки!";
inline constexpr const char* kMsgChainBlockSize = "Неверный формат длины блока в цепочке!";
inline constexpr const char* kMsgChainDataSize = "Неверный формат длины данных в цепочке!";
inline constexpr const char* kMsgChainNextBlock = "Неверный формат смещения следующего блока в цепочке!";
inline constexpr const char* kMsgChainReadPortion = "Не удалось прочесть порцию данных!";
inline constexpr const char* kMsgNameRead = "Ошибка чтения имени";

// Guards against damaged containers; the format itself has no such checks.
inline constexpr const char* kMsgChainLoop = "Цепочка блоков замкнута в кольцо: блок повторяется";
inline constexpr const char* kMsgChainTooLong = "В цепочке больше блоков, чем может уместиться в контейнере!";
inline constexpr const char* kMsgChainPastLastBlock = "Длина данных цепочки больше суммы длин её блоков!";
inline constexpr const char* kMsgChainDataTooLarge = "Длина данных цепочки больше размера контейнера!";
inline constexpr const char* kMsgChainsOverlap = "Цепочки файлов в контейнере перекрываются!";
inline constexpr const char* kMsgChainSeek = "Смещение превышает длину данных цепочки!";

} // namespace morvane
