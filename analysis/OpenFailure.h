#pragma once
// Why a file did not open as a database, said with the file's name: the
// header page (page 0) must begin with the signature "1CDBMSV8", hold the
// version and page count, and in the 8.3.8 layout a valid page size.
#include <string>

namespace morvane {

class TDBFile;

// The cause, from the header bytes the file holds: "пустой файл",
// "не является базой 1С:Предприятия: нет подписи 1CDBMSV8", "обрезан: ..."
// or a bad page size.
std::string HeaderFailureCause(const TDBFile& file);

// "Ошибка чтения БД \"FILE\": cause".
std::string HeaderFailureText(const std::string& fileName, const std::string& cause);

} // namespace morvane
