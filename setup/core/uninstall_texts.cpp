// The uninstaller's sentences in the twelve languages; "{}" stands for the program's
// name and version, inserted after the sentence is converted to the ANSI code page.
#include "setup/core/uninstall_texts.h"

#include <array>

#include "setup/platform/code_page_text.h"

namespace shelvix::setup {

namespace {

// One language: base is its block number as used in the table (100 for English, 200 for French,
// and so on), and text holds its four sentences.
struct Sentences {
  int base;
  std::array<const char*, 4> text;  // in the order of UninstallMessage
};

// English must stay first, because uninstallMessage takes entry 0 as the fallback.
const Sentences kSentences[] = {
    {100,
     {"Are you sure you want to completely remove {} and all of its components?",
      "{} was successfully removed from your computer.",
      "{} was removed from your computer.  Some of its files are in use and will be removed when Windows restarts.",
      "Some parts of {} could not be removed."}},
    {200,
     {"Voulez-vous vraiment supprimer complètement {} et tous ses composants\u00a0?",
      "{} a été supprimé de votre ordinateur avec succès.",
      "{} a été supprimé de votre ordinateur.  Certains de ses fichiers sont en cours d'utilisation et seront "
      "supprimés au redémarrage de Windows.",
      "Certains éléments de {} n'ont pas pu être supprimés."}},
    {300,
     {"¿Está seguro de que desea quitar completamente {} y todos sus componentes?",
      "{} se ha quitado correctamente del equipo.",
      "{} se ha quitado del equipo.  Algunos de sus archivos están en uso y se eliminarán cuando se reinicie Windows.",
      "No se pudieron quitar algunas partes de {}."}},
    {400,
     {"Möchten Sie {} und alle zugehörigen Komponenten wirklich vollständig entfernen?",
      "{} wurde erfolgreich von Ihrem Computer entfernt.",
      "{} wurde von Ihrem Computer entfernt.  Einige Dateien werden gerade verwendet und beim Neustart von Windows "
      "entfernt.",
      "Einige Teile von {} konnten nicht entfernt werden."}},
    {500,
     {"Rimuovere completamente {} e tutti i relativi componenti?", "{} è stato rimosso correttamente dal computer.",
      "{} è stato rimosso dal computer.  Alcuni file sono in uso e verranno rimossi al riavvio di Windows.",
      "Impossibile rimuovere alcune parti di {}."}},
    {600,
     {"Weet u zeker dat u {} en alle onderdelen ervan volledig wilt verwijderen?",
      "{} is met succes van uw computer verwijderd.",
      "{} is van uw computer verwijderd.  Sommige bestanden zijn in gebruik en worden verwijderd wanneer Windows "
      "opnieuw wordt opgestart.",
      "Sommige onderdelen van {} konden niet worden verwijderd."}},
    {700,
     {"Tem certeza de que deseja remover completamente o {} e todos os seus componentes?",
      "O {} foi removido do seu computador com êxito.",
      "O {} foi removido do seu computador.  Alguns de seus arquivos estão em uso e serão removidos quando o Windows "
      "for reiniciado.",
      "Não foi possível remover algumas partes do {}."}},
    {800,
     {"{} とそのすべてのコンポーネントを完全に削除しますか?", "{} はコンピューターから正常に削除されました。",
      "{} はコンピューターから削除されました。使用中のファイルがあるため、それらは Windows の再起動時に削除されます。",
      "{} の一部を削除できませんでした。"}},
    {900,
     {"{} 및 모든 구성 요소를 완전히 제거하시겠습니까?", "{} 프로그램이 컴퓨터에서 제거되었습니다.",
      "{} 프로그램이 컴퓨터에서 제거되었습니다.  일부 파일은 사용 중이므로 Windows를 다시 시작할 때 제거됩니다.",
      "{} 프로그램의 일부를 제거할 수 없습니다."}},
    {1000,
     {"確定要完全移除 {} 及其所有元件嗎？", "已成功從您的電腦移除 {}。",
      "已從您的電腦移除 {}。部分檔案正在使用中，將在 Windows 重新啟動時移除。", "無法移除 {} 的部分元件。"}},
    {1100,
     {"确实要完全删除 {} 及其所有组件吗？", "已成功从您的计算机中删除 {}。",
      "已从您的计算机中删除 {}。部分文件正在使用中，将在 Windows 重新启动时删除。", "无法删除 {} 的部分组件。"}},
    {1200,
     {"Вы действительно хотите полностью удалить программу {} и все её компоненты?",
      "Программа {} успешно удалена с Вашего компьютера.",
      "Программа {} удалена с Вашего компьютера.  Некоторые её файлы используются и будут удалены при перезапуске "
      "Windows.",
      "Некоторые компоненты программы {} не удалось удалить."}},
};

// Only the first "{}" is replaced, and a sentence without one is returned unchanged.
std::string fill(std::string sentence, const std::string& title) {
  const auto at = sentence.find("{}");
  if (at != std::string::npos) sentence.replace(at, 2, title);
  return sentence;
}

}  // namespace

std::string uninstallMessage(platform::Platform& p, int languageBase, UninstallMessage message,
                             const std::string& title) {
  // The message's enum value indexes each language's four sentences, so the enum order must match
  // the order of the sentences in the table.
  const auto index = static_cast<std::size_t>(message);
  const char* english = kSentences[0].text[index];
  for (const auto& s : kSentences) {
    // English is never converted. A base that is not in the table, such as 150, finds no entry and
    // falls through to English.
    if (s.base != languageBase || s.base == 100) continue;
    bool exact = false;
    // A translation is used only when the conversion to the current ANSI code page is exact. For
    // example, French on a code page that lacks "é" falls back to English.
    const auto converted = platform::utf8ToCodePage(s.text[index], p.ansiCodePage(), &exact);
    if (converted && exact) return fill(*converted, title);
  }
  return fill(english, title);
}

}  // namespace shelvix::setup
