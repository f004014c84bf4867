// The German block (formal "Sie").
#include "setup/core/language_blocks/language_block.h"

namespace shelvix::setup {

// Follows the English block slot for slot, with "GERMAN" as its language word and 400 as its block
// base, written in the formal "Sie". String 58 ends in "auf folgendes Programm anzuwenden:" where
// English ends in "to", since the verb must close the German sentence; the program shown after it
// then follows the colon. String 5 ends in ", und " and string 6 starts with " wird installiert.",
// keeping one space on each side of the text set between them. String 48 "Der Assistent fand"
// carries its own verb for when it stands alone. Strings 69 to 71 are empty, as in English, so
// later numbers stay aligned.
extern const LanguageBlock kGermanBlock = {
    "GERMAN",
    4,
    400,
    7,
    {0, 0, 0},
    1252,
    0,
    "",
    0x07,
    0x01,
    {
        "Willkommen bei",
        "Setup-Programm",
        "Setup",
        "Wählen Sie den Ordner, in dem Sie dieses Programm installieren möchten.",
        ".  Wenn Sie bereit sind, klicken Sie auf die Schaltfläche 'Jetzt installieren', und ",
        " wird installiert.",
        "Laufwerk:",
        "Ordner:",
        "Ausgewählter Ordner:",
        "Jetzt installieren!",
        "Abbrechen",
        "In den Ordner Programme aufnehmen",
        "Verknüpfung im Startmenü",
        "Verknüpfung auf dem Desktop",
        "Standardwerte",
        "Ordner erstellen?",
        "Der ausgewählte Ordner ist nicht vorhanden.  Möchten Sie diesen Ordner erstellen und das Programm dort "
        "installieren?",
        "Ja",
        "Nein",
        "Installation von",
        ".  Bitte warten...",
        "Hinweis",
        "OK",
        "Installations-PROTOKOLLDATEI nicht entfernen",
        "Informationen",
        "Haftungsausschluss",
        "Mit der Installation dieses Programms erklären Sie, dass Sie diesen Text gelesen und verstanden haben und "
        "ihm zustimmen.",
        "Setup abbrechen",
        "Installieren",
        "Installation erfolgreich",
        "wurde erfolgreich auf Ihrem Computer installiert!",
        "Programm beim Klicken auf OK öffnen",
        "OK",
        "Setup-Fehler! Haben Sie die Dateien entpackt?  Dieses Setup-Programm konnte auf eine oder mehrere der "
        "benötigten Dateien nicht zugreifen.  Wenn Sie dieses Programm als .ZIP-Datei erhalten haben, ENTPACKEN Sie "
        "alle Dateien in denselben Ordner, bevor Sie Setup ausführen.",
        "WARNUNG: In diesem Setup-Paket wurde kein Deinstallationsprogramm gefunden.  Wenn Sie dieses Programm "
        "installieren, können Sie es daher nicht wieder deinstallieren.",
        "Eine oder mehrere der zu installierenden Dateien sind in dem angegebenen Installationsordner bereits "
        "vorhanden.  Sie müssen einen anderen Installationsordner wählen.",
        "Setup-Fehler: Bei der Installation ist ein Fehler aufgetreten.  Wahrscheinlich befinden sich die "
        "Installationsdateien nicht im selben Ordner wie dieses Setup-Programm.",
        "Setup-Fehler: Eine oder mehrere Verknüpfungen konnten nicht erstellt werden.",
        "Setup-Fehler: Beim Einrichten einer oder mehrerer Verknüpfungen ist ein Problem aufgetreten.  Die "
        "Installation wird jetzt fortgesetzt.",
        "Ungültig",
        "Jetzt nicht neu starten - ich starte später neu",
        "Der Assistent installiert das Programm auf Ihrem Computer im folgenden Ordner",
        "Wenn Sie zur Installation bereit sind, klicken Sie auf den Pfeil unten",
        "Ändern",
        "Ich habe diesen Text gelesen, verstanden und stimme ihm zu",
        "Ich stimme nicht zu",
        "Ihr Computer muss neu gestartet werden, damit dieses Programm richtig funktioniert. Wenn Sie auf OK "
        "klicken, wird Ihr Computer neu gestartet. Bitte speichern Sie alle geöffneten Dokumente, bevor Sie auf OK "
        "klicken.",
        // String 48 also stands alone before the name and ". " + string 50, so it
        // carries its own verb.
        "Der Assistent fand",
        "auf Ihrem Computer. Es wird aktualisiert und befindet sich dann in:",
        "Es wird aktualisiert.",
        "Sie müssen einen anderen Installationsordner wählen, da sich in diesem Ordner bereits eine frühere Version "
        "befindet, die auf Ihrem Computer erhalten bleibt.",
        "Fehler: Es wurde keine frühere Installation gefunden, die aktualisiert werden kann.  Diese Installation ist "
        "ein Update für frühere Versionen.  Keine dieser früheren Versionen wurde auf Ihrem Computer gefunden, daher "
        "gibt es nichts zu aktualisieren.",
        "Dieses Programm ist mit Ihrer Windows-Version nicht kompatibel und kann nicht installiert werden.",
        "Dieser Update-Patch scheint bereits installiert zu sein.",
        "Nichts zum Aktualisieren/Patchen gefunden.",
        "Dieser Patch kann später auf Wunsch wieder entfernt werden.",
        "Nach der Installation kann dieser Patch nicht mehr entfernt werden.",
        "Klicken Sie auf 'Weiter', um diesen Patch auf folgendes Programm anzuwenden:",
        "Der Update-Patch wurde erfolgreich installiert.",
        "Beschreibung",
        "Weiter",
        "Zurück",
        "README-Datei beim Klicken auf OK öffnen",
        "FEHLER: Sie sind anscheinend kein Administrator.  Für die Installation dieses Programms sind "
        "Administratorrechte erforderlich.  Führen Sie dieses Programm zur Installation als Administrator aus.  "
        "Wenn Sie mit der rechten Maustaste auf diese .EXE-Datei klicken und die Option \"Ausführen als\" sehen, "
        "können Sie dieses Programm im daraufhin angezeigten Fenster als Administrator ausführen, sofern Sie das "
        "Administratorkennwort kennen.",
        "oder höher ist für die Installation dieses Programms erforderlich. Ihr Computer erfüllt diese Voraussetzung "
        "nicht, daher kann die Installation nicht fortgesetzt werden.",
        "Fehler: Zur Installation dieses Programms benötigt Ihr Computer:",
        "Bildschirmauflösung",
        "Fehler: Sie können dieses Programm aus folgendem Grund nicht installieren:",
        "",
        "",
        "",
        "Sie haben die Installation abgebrochen.  Das Programm wurde nicht installiert.",
        "Fehlende Voraussetzung",
        "Zur Installation dieses Programms benötigt Ihr Computer",
        "Sie können diese Komponente ganz einfach herunterladen und installieren, indem Sie auf die Schaltfläche "
        "unten klicken.  Sie gelangen dann auf eine Webseite, von der Sie sie herunterladen können.  Installieren "
        "Sie die Komponente nach dem Herunterladen, und starten Sie dieses Installationsprogramm anschließend neu.",
        "Dieses Installationsprogramm wird beendet, sobald sich die Webseite öffnet.",
        "Sie können diese Komponente ganz einfach herunterladen und installieren, indem Sie auf die Schaltfläche "
        "unten klicken.  Sie wird dann automatisch heruntergeladen und installiert.",
        "Das Herunterladen und Installieren dieser Komponente dauert einige Minuten.",
        "Die erforderliche Komponente wurde ERFOLGREICH heruntergeladen und installiert!  Klicken Sie auf 'OK', um "
        "mit der Programminstallation zu beginnen.",
        "FEHLER: Das Herunterladen und Installieren ist aus irgendeinem Grund fehlgeschlagen, oder es gibt ein "
        "anderes Problem.  Bitte laden Sie die Komponente manuell aus dem Internet herunter und installieren Sie "
        "sie.  Die Installation wird jetzt beendet.",
        "Dieses Programm nur für mich installieren",
        "Dieses Programm für alle Benutzer dieses Computers installieren",
        "Um dieses Programm zu patchen, müssen eines oder mehrere Ihrer geöffneten Programme geschlossen werden.",
        "Es wird empfohlen, dass Sie dieses Setup-Programm die Programme für Sie schließen lassen.  Wenn Sie jedoch "
        "in einem geöffneten Programm noch etwas speichern müssen, tun Sie dies jetzt, bevor Sie auf \"Ja\" "
        "klicken.",
        "Soll dieses Setup-Programm die Programme vor dem Fortfahren automatisch für Sie schließen?",
    }};

}  // namespace shelvix::setup
