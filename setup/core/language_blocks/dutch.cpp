// The Dutch block.
#include "setup/core/language_blocks/language_block.h"

namespace shelvix::setup {

// Translates the English block slot for slot, so string N here is used wherever English string N
// is. "DUTCH" is the language word in the disclaimer table's spelling, and 600 is this block's
// base within languageBlock's 100 to 1200 range. The join pieces keep the English spacing: string
// 5 ends in "daarna wordt " and string 6 starts with " geïnstalleerd.", so the text placed between
// them gets one space on each side. String 48 "De wizard vond" carries its own verb because it
// also stands alone before the name. Strings 69 to 71 stay empty, as in English, to keep every
// later string at its number.
extern const LanguageBlock kDutchBlock = {
    "DUTCH",
    6,
    600,
    19,
    {0, 0, 0},
    1252,
    0,
    "",
    0x13,
    0x01,
    {
        "Welkom bij",
        "Installatieprogramma",
        "Installatie",
        "Selecteer de map waarin u dit programma wilt installeren.",
        ".  Klik wanneer u klaar bent op de knop 'Nu installeren'; daarna wordt ",
        " geïnstalleerd.",
        "Station:",
        "Map:",
        "Geselecteerde map:",
        "Nu installeren!",
        "Annuleren",
        "In de map Programma's plaatsen",
        "Snelkoppeling in het menu Start",
        "Snelkoppeling op het bureaublad",
        "Standaardwaarden",
        "Map maken?",
        "De geselecteerde map bestaat niet.  Wilt u deze map maken en het programma daarin installeren?",
        "Ja",
        "Nee",
        "Bezig met installeren van",
        ".  Even geduld...",
        "Melding",
        "OK",
        "Installatie-LOGBESTAND niet verwijderen",
        "Informatie",
        "Disclaimer",
        "Door dit programma te installeren, verklaart u dat u deze tekst hebt gelezen, begrijpt en ermee akkoord gaat.",
        "Installatie annuleren",
        "Installeren",
        "Installatie geslaagd",
        "is met succes op uw computer geïnstalleerd!",
        "Het programma openen wanneer u op OK klikt",
        "OK",
        "Installatiefout! Hebt u de bestanden uitgepakt?  Dit installatieprogramma kon een of meer van de benodigde "
        "bestanden niet openen.  Als u dit programma als .ZIP-bestand hebt ontvangen, moet u alle bestanden naar "
        "dezelfde map UITPAKKEN voordat u de installatie start.",
        "WAARSCHUWING: in dit installatiepakket is geen verwijderprogramma gevonden.  Als u dit programma "
        "installeert, kunt u het dus niet meer verwijderen.",
        "Een of meer van de te installeren bestanden bestaan al in de opgegeven installatiemap.  U moet een andere "
        "installatiemap kiezen.",
        "Installatiefout: er is een fout opgetreden tijdens het installeren.  Waarschijnlijk staan de "
        "installatiebestanden niet in dezelfde map als dit installatieprogramma.",
        "Installatiefout: een of meer snelkoppelingen konden niet worden gemaakt.",
        "Installatiefout: er is een probleem opgetreden bij het instellen van een of meer snelkoppelingen.  De "
        "installatie gaat nu verder.",
        "Ongeldig",
        "Nu niet opnieuw opstarten - ik start later opnieuw op",
        "De wizard installeert het programma op uw computer in de volgende map",
        "Klik op de pijl hieronder wanneer u klaar bent om te installeren",
        "Wijzigen",
        "Ik heb deze tekst gelezen, begrijp hem en ga ermee akkoord",
        "Ik ga hier niet mee akkoord",
        "Uw computer moet opnieuw worden opgestart om dit programma goed te laten werken. Wanneer u op OK klikt, "
        "wordt uw computer opnieuw opgestart. Sla alle geopende documenten op voordat u op OK klikt.",
        // String 48 also stands alone before the name and ". " + string 50, so it
        // carries its own verb.
        "De wizard vond",
        "op uw computer. Het wordt bijgewerkt en komt te staan in:",
        "Het wordt bijgewerkt.",
        "U moet een andere installatiemap kiezen, omdat in die map al een eerdere versie staat die op uw computer "
        "blijft staan.",
        "Fout: er is geen eerdere installatie gevonden om bij te werken.  Deze installatie is een update voor eerdere "
        "versies.  Geen van die eerdere versies is op uw computer gevonden, dus er valt niets bij te werken.",
        "Dit programma is niet compatibel met uw versie van Windows en kan niet worden geïnstalleerd.",
        "Deze updatepatch lijkt al geïnstalleerd te zijn.",
        "Niets gevonden om bij te werken/te patchen.",
        "Deze patch kan later worden verwijderd als u dat wilt.",
        "Na het toepassen kan deze patch niet meer worden verwijderd.",
        "Klik op 'Volgende' om deze patch toe te passen op",
        "De updatepatch is met succes geïnstalleerd.",
        "Beschrijving",
        "Volgende",
        "Vorige",
        "Het LEESMIJ-bestand openen wanneer u op OK klikt",
        "FOUT: u bent blijkbaar geen beheerder.  Om dit programma te installeren, hebt u beheerdersrechten nodig.  "
        "Voer dit programma uit als beheerder om het te installeren.  Als u met de rechtermuisknop op dit .EXE-bestand "
        "klikt en de optie \"Uitvoeren als\" ziet, kunt u in het venster dat verschijnt dit programma als beheerder "
        "uitvoeren, mits u het beheerderswachtwoord kent.",
        "of hoger is vereist om dit programma te installeren. Uw computer voldoet niet aan deze vereiste, dus de "
        "installatie kan niet doorgaan.",
        "Fout: om dit programma te installeren, moet uw computer beschikken over:",
        "Beeldschermresolutie",
        "Fout: u kunt dit programma om de volgende reden niet installeren:",
        "",
        "",
        "",
        "U hebt de installatie geannuleerd.  Het programma is niet geïnstalleerd.",
        "Ontbrekende vereiste",
        "Om dit programma te installeren, moet uw computer beschikken over",
        "U kunt dit onderdeel eenvoudig downloaden en installeren door op de knop hieronder te klikken.  U komt dan "
        "op een downloadpagina waar u het kunt downloaden.  Installeer het onderdeel na het downloaden en start dit "
        "installatieprogramma daarna opnieuw.",
        "Dit installatieprogramma wordt afgesloten zodra de webpagina wordt geopend.",
        "U kunt dit onderdeel eenvoudig downloaden en installeren door op de knop hieronder te klikken.  Het wordt "
        "dan automatisch gedownload en geïnstalleerd.",
        "Het downloaden en installeren van dit onderdeel duurt enkele minuten.",
        "Het vereiste onderdeel is MET SUCCES gedownload en geïnstalleerd!  Klik op 'OK' om de installatie van het "
        "programma te starten.",
        "FOUT: om een of andere reden is het downloaden en installeren niet gelukt, of er is een ander probleem.  "
        "Download en installeer het onderdeel handmatig via internet.  De installatie wordt nu beëindigd.",
        "Dit programma alleen voor mij installeren",
        "Dit programma voor alle gebruikers van deze computer installeren",
        "Om dit programma te patchen, moeten een of meer van uw geopende programma's worden gesloten.",
        "Het is raadzaam dit installatieprogramma ze voor u te laten sluiten, maar als u iets moet opslaan in een "
        "geopend programma, doe dat dan nu, voordat u op \"Ja\" klikt.",
        "Wilt u dat dit installatieprogramma ze automatisch voor u sluit voordat het verdergaat?",
    }};

}  // namespace shelvix::setup
