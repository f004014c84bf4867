// The Italian block.
#include "setup/core/language_blocks/language_block.h"

namespace shelvix::setup {

// The Italian row of the language table. Its word is ITALIAN, its index is 5 and its base is 500,
// so string n is resource 500 + n. For example, languageString(531) gives string 31, "è stato
// installato correttamente nel computer!". Primary id 16 is the same value as the resource
// language 0x10. The all-zero sublanguage list accepts any sublanguage. Font charset 0 means
// languageFont returns the default and the windows keep their font. Strings 69 to 71 are empty.
// With the name "App", titleCaption gives "App Installazione" and progressCaption with the wait
// text gives "Installazione di App.  Attendere...".
extern const LanguageBlock kItalianBlock = {
    "ITALIAN",
    5,
    500,
    16,
    {0, 0, 0},
    1252,
    0,
    "",
    0x10,
    0x01,
    {
        "Benvenuti in",
        "Programma di installazione",
        "Installazione",
        "Selezionare la cartella in cui si desidera installare questo programma.",
        ".  Quando si è pronti, fare clic sul pulsante 'Installa ora' e ",
        " verrà installato.",
        "Unità:",
        "Cartella:",
        "Cartella selezionata:",
        "Installa ora!",
        "Annulla",
        "Inserisci nella cartella Programmi",
        "Collegamento nel menu Start",
        "Collegamento sul desktop",
        "Ripristina predefiniti",
        "Creare la cartella?",
        "La cartella selezionata non esiste.  Si desidera crearla e installarvi il programma?",
        "Sì",
        "No",
        "Installazione di",
        ".  Attendere...",
        "Avviso",
        "OK",
        "Non rimuovere il file di LOG dell'installazione",
        "Informazioni",
        "Esclusione di responsabilità",
        "Installando questo programma si dichiara di aver letto, compreso e accettato questo testo.",
        "Annulla installazione",
        "Installa",
        "Installazione completata",
        "è stato installato correttamente nel computer!",
        "Apri il programma facendo clic su OK",
        "OK",
        "Errore di installazione! I file sono stati estratti?  Il programma di installazione non è riuscito ad "
        "accedere a uno o più file necessari.  Se il programma è stato ricevuto come file .ZIP, ESTRARRE tutti i "
        "file nella stessa cartella prima di avviare l'installazione.",
        "ATTENZIONE: in questo pacchetto di installazione non è stato trovato alcun programma di disinstallazione.  "
        "Se si sceglie di installare questo programma, non sarà possibile disinstallarlo.",
        "Uno o più file da installare esistono già nella cartella di installazione specificata.  È necessario "
        "scegliere un'altra cartella di installazione.",
        "Errore di installazione: si è verificato un errore durante l'installazione.  Molto probabilmente i file di "
        "installazione non si trovano nella stessa cartella di questo programma di installazione.",
        "Errore di installazione: impossibile creare uno o più collegamenti.",
        "Errore di installazione: si è verificato un problema nell'impostazione di uno o più collegamenti.  "
        "L'installazione proseguirà.",
        "Non valido",
        "Non riavviare ora - riavvierò più tardi",
        "La procedura guidata installerà il programma nel computer nella seguente cartella",
        "Quando si è pronti per l'installazione, fare clic sulla freccia in basso",
        "Cambia",
        "Ho letto questo testo, lo comprendo e lo accetto",
        "Non accetto",
        "Per il corretto funzionamento di questo programma è necessario riavviare il computer. Facendo clic su OK il "
        "computer verrà riavviato. Salvare tutti i documenti aperti prima di fare clic su OK.",
        "La procedura guidata ha trovato",
        "nel computer. Verrà aggiornato e si troverà in:",
        "Verrà aggiornato.",
        "È necessario scegliere un'altra cartella di installazione perché in quella cartella esiste già una versione "
        "precedente, che rimarrà nel computer.",
        "Errore: non è stata trovata alcuna installazione precedente da aggiornare.  Questa installazione è un "
        "aggiornamento di versioni precedenti.  Nessuna di queste versioni è stata trovata nel computer, quindi non "
        "c'è nulla da aggiornare.",
        "Questo programma non è compatibile con la versione di Windows in uso e non può essere installato.",
        "Sembra che questa patch di aggiornamento sia già installata.",
        "Non è stato trovato nulla da aggiornare o correggere.",
        "Questa patch potrà essere rimossa in seguito, se lo si desidera.",
        "Una volta applicata, questa patch non potrà essere rimossa.",
        "Fare clic su 'Avanti' per applicare questa patch a",
        "La patch di aggiornamento è stata installata correttamente.",
        "Descrizione",
        "Avanti",
        "Indietro",
        "Apri il file LEGGIMI facendo clic su OK",
        "ERRORE: sembra che l'utente non sia un amministratore.  Per installare questo programma sono necessari i "
        "diritti di amministratore.  Per installarlo, eseguire questo programma come amministratore.  Se facendo "
        "clic con il pulsante destro del mouse su questo file .EXE compare l'opzione \"Esegui come\", è possibile "
        "usare la finestra che appare per eseguire il programma come amministratore, purché si conosca la password "
        "dell'amministratore.",
        "o versione successiva è necessario per installare questo programma. Il computer non soddisfa questo "
        "requisito, pertanto l'installazione non può continuare.",
        "Errore: per installare questo programma, il computer deve disporre di:",
        "Risoluzione dello schermo",
        "Errore: impossibile installare questo programma per il seguente motivo:",
        "",
        "",
        "",
        "L'installazione è stata annullata.  Il programma non è stato installato.",
        "Requisito mancante",
        "Per installare questo programma, il computer deve disporre di",
        "È possibile scaricare e installare facilmente questo componente facendo clic sul pulsante in basso.  Verrà "
        "aperta una pagina Web da cui scaricarlo.  Al termine del download, installare il componente e avviare di "
        "nuovo questo programma di installazione.",
        "Il programma di installazione terminerà non appena si aprirà la pagina Web.",
        "È possibile scaricare e installare facilmente questo componente facendo clic sul pulsante in basso.  Verrà "
        "scaricato e installato automaticamente.",
        "Il download e l'installazione di questo componente richiedono alcuni minuti.",
        "Download e installazione del componente richiesto completati CORRETTAMENTE!  Fare clic su 'OK' per avviare "
        "l'installazione del programma.",
        "ERRORE: per qualche motivo il download e l'installazione non sono riusciti oppure si è verificato un altro "
        "problema.  Scaricare e installare manualmente il componente da Internet.  L'installazione verrà terminata.",
        "Installa il programma solo per me",
        "Installa il programma per tutti gli utenti di questo computer",
        "Per applicare la patch a questo programma è necessario chiudere uno o più programmi aperti.",
        "Si consiglia di lasciare che sia il programma di installazione a chiuderli, ma se è necessario salvare "
        "qualcosa in un programma aperto, farlo ora prima di fare clic su \"Sì\".",
        "Si desidera che il programma di installazione li chiuda automaticamente prima di procedere?",
    }};

}  // namespace shelvix::setup
