// The Portuguese block, in Brazilian Portuguese (the word PORTUGESE is the one
// definition files use).
#include "setup/core/language_blocks/language_block.h"

namespace shelvix::setup {

// The Portuguese row. Its word is PORTUGESE, its index is 7 and its base is 700, so languageFont
// and findLanguageBlock find it by 700 and languageString(723) gives "OK". Primary id 22 is the
// same value as the resource language 0x16, and the resource sublanguage is 0x01. The all-zero
// sublanguage list lets languageForId pick this row for any sublanguage of that primary id.
// Charset 0 and an empty face keep the default font. Strings 69 to 71 are empty. With the name
// "App", titleCaption gives "App Instalação" and progressCaption with the wait text gives
// "Instalando App.  Aguarde...".
extern const LanguageBlock kPortugueseBlock = {
    "PORTUGESE",
    7,
    700,
    22,
    {0, 0, 0},
    1252,
    0,
    "",
    0x16,
    0x01,
    {
        "Bem-vindo ao",
        "Programa de instalação",
        "Instalação",
        "Selecione a pasta na qual deseja instalar este programa.",
        ".  Quando estiver pronto, clique no botão 'Instalar agora' e o ",
        " será instalado.",
        "Unidade:",
        "Pasta:",
        "Pasta selecionada:",
        "Instalar agora!",
        "Cancelar",
        "Colocar na pasta Programas",
        "Atalho no menu Iniciar",
        "Atalho na área de trabalho",
        "Restaurar padrões",
        "Criar pasta?",
        "A pasta selecionada não existe.  Deseja criar esta pasta e instalar o programa nela?",
        "Sim",
        "Não",
        "Instalando",
        ".  Aguarde...",
        "Aviso",
        "OK",
        "Não remover o arquivo de LOG da instalação",
        "Informações",
        "Termo de responsabilidade",
        "Ao instalar este programa, você declara que leu este texto, que o entende e que concorda com ele.",
        "Cancelar instalação",
        "Instalar",
        "Instalação concluída",
        "foi instalado com êxito no seu computador!",
        "Abrir o programa ao clicar em OK",
        "OK",
        "Erro de instalação! Você extraiu os arquivos?  Este programa de instalação não conseguiu acessar um ou mais "
        "arquivos de que precisa.  Se você recebeu este programa como arquivo .ZIP, EXTRAIA todos os arquivos para a "
        "mesma pasta antes de executar a instalação.",
        "AVISO: nenhum programa de desinstalação foi encontrado neste pacote de instalação.  Isso significa que você "
        "não poderá desinstalar este programa se optar por instalá-lo.",
        "Um ou mais arquivos a serem instalados já existem na pasta de instalação indicada.  Você precisa escolher "
        "outra pasta de instalação.",
        "Erro de instalação: ocorreu um erro durante a instalação.  Provavelmente os arquivos de instalação não estão "
        "na mesma pasta que este programa de instalação.",
        "Erro de instalação: não foi possível criar um ou mais atalhos.",
        "Erro de instalação: ocorreu um problema ao configurar um ou mais atalhos.  A instalação continuará agora.",
        "Inválido",
        "Não reiniciar agora - vou reiniciar mais tarde",
        "O assistente instalará o programa no seu computador na seguinte pasta",
        "Quando estiver pronto para instalar, clique na seta abaixo",
        "Alterar",
        "Li este texto, entendi e concordo com ele",
        "Não concordo",
        "É preciso reiniciar o computador para que este programa funcione corretamente. Ao clicar em OK, o "
        "computador será reiniciado. Salve todos os documentos abertos antes de clicar em OK.",
        "O assistente encontrou",
        "no seu computador. Ele será atualizado e ficará em:",
        "Ele será atualizado.",
        "Você precisa escolher outra pasta de instalação, pois já existe nela uma versão anterior, que permanecerá no "
        "seu computador.",
        "Erro: nenhuma instalação anterior foi encontrada para atualizar.  Esta instalação é uma atualização de "
        "versões anteriores.  Nenhuma dessas versões foi encontrada no seu computador, portanto não há nada para "
        "atualizar.",
        "Este programa não é compatível com a sua versão do Windows e não pode ser instalado.",
        "Parece que esta atualização já está instalada.",
        "Nada encontrado para atualizar/corrigir.",
        "Esta atualização poderá ser removida mais tarde, se você quiser.",
        "Depois de aplicada, esta atualização não poderá ser removida.",
        "Clique em 'Avançar' para aplicar esta atualização a",
        "A atualização foi instalada com êxito.",
        "Descrição",
        "Avançar",
        "Voltar",
        "Abrir o arquivo LEIAME ao clicar em OK",
        "ERRO: parece que você não é administrador.  Para instalar este programa, são necessários direitos de "
        "administrador.  Para instalá-lo, execute este programa como administrador.  Se, ao clicar com o botão "
        "direito neste arquivo .EXE, aparecer a opção \"Executar como\", você poderá usar a janela exibida para "
        "executar este programa como administrador, desde que saiba a senha do administrador.",
        "ou superior é necessário para instalar este programa. O seu computador não atende a este requisito, "
        "portanto a instalação não pode continuar.",
        "Erro: para instalar este programa, o seu computador precisa ter:",
        "Resolução de tela",
        "Erro: não é possível instalar este programa pelo seguinte motivo:",
        "",
        "",
        "",
        "Você cancelou a instalação.  O programa não foi instalado.",
        "Requisito ausente",
        "Para instalar este programa, o seu computador precisa ter",
        "Você pode baixar e instalar este componente facilmente clicando no botão abaixo.  Você será levado a uma "
        "página da Web de onde poderá baixá-lo.  Após o download, instale o componente e execute novamente este "
        "programa de instalação.",
        "Este programa de instalação será encerrado assim que a página da Web for aberta.",
        "Você pode baixar e instalar este componente facilmente clicando no botão abaixo.  Ele será baixado e "
        "instalado automaticamente.",
        "O download e a instalação deste componente levam vários minutos.",
        "O download e a instalação do componente necessário foram concluídos com ÊXITO!  Clique em 'OK' para iniciar "
        "a instalação do programa.",
        "ERRO: por algum motivo, o download e a instalação não foram concluídos ou ocorreu outro problema.  Baixe e "
        "instale o componente manualmente pela Internet.  A instalação será encerrada agora.",
        "Instalar este programa somente para mim",
        "Instalar este programa para todos os usuários deste computador",
        "Para aplicar a atualização a este programa, é importante fechar um ou mais dos programas abertos.",
        "Recomenda-se permitir que este programa de instalação os feche para você, mas se precisar salvar algo em "
        "algum programa aberto, faça isso agora, antes de clicar em \"Sim\".",
        "Deseja que este programa de instalação os feche automaticamente antes de continuar?",
    }};

}  // namespace shelvix::setup
