<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutCommands</name>
    <message>
        <source>Default browser not found</source>
        <translation>Standardbrowser nicht gefunden</translation>
    </message>
    <message>
        <source>Unable to open default browser</source>
        <translation>Der Standardbrowser lässt sich nicht öffnen</translation>
    </message>
</context>
<context>
    <name>AccountLookup</name>
    <message>
        <source>Search account &apos;%1&apos; not found.</source>
        <translation>Das gesuchte Konto „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
    <message>
        <source>Web site not accessible</source>
        <translation>Website nicht erreichbar</translation>
    </message>
    <message>
        <source>Default browser not found</source>
        <translation>Standardbrowser nicht gefunden</translation>
    </message>
    <message>
        <source>Unable to visit current site address</source>
        <translation>Die aktuelle Webadresse lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>no selection</source>
        <translation>keine Auswahl</translation>
    </message>
    <message>
        <source>hidden</source>
        <translation>verborgen</translation>
    </message>
</context>
<context>
    <name>BrowserLauncher</name>
    <message>
        <source>ERROR</source>
        <translation>FEHLER</translation>
    </message>
</context>
<context>
    <name>ChangePasswordCommand</name>
    <message>
        <source>If you have a backup file of %1, click Yes otherwise click No.</source>
        <translation>Wenn Sie eine Sicherungskopie von %1 haben, klicken Sie auf „Ja“, sonst auf „Nein“.</translation>
    </message>
    <message>
        <source>Access password of %1 successfully changed.</source>
        <translation>Das Zugangspasswort von %1 wurde geändert.</translation>
    </message>
    <message>
        <source>Access password of %1 and %2 successfully changed.</source>
        <translation>Das Zugangspasswort von %1 und %2 wurde geändert.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Invalid old password</source>
        <translation>Altes Passwort ungültig</translation>
    </message>
    <message>
        <source>Please enter the old password again.</source>
        <translation>Bitte geben Sie das alte Passwort noch einmal ein.</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Ungültiges Passwort</translation>
    </message>
    <message>
        <source>You must enter at least four characters.</source>
        <translation>Sie müssen mindestens vier Zeichen eingeben.</translation>
    </message>
    <message>
        <source>Not matched</source>
        <translation>Keine Übereinstimmung</translation>
    </message>
    <message>
        <source>Please verify your new password.</source>
        <translation>Bitte bestätigen Sie Ihr neues Passwort.</translation>
    </message>
    <message>
        <source>The password of %1 was changed, but %2 could not be re-locked and %1 could not be put back as it was. %1 now opens with the new password, %2 still with the old one.</source>
        <translation>Das Passwort von %1 wurde geändert, aber %2 ließ sich nicht neu verschließen und %1 ließ sich nicht wiederherstellen. %1 öffnet sich jetzt mit dem neuen Passwort, %2 noch mit dem alten.</translation>
    </message>
</context>
<context>
    <name>DocumentCommands</name>
    <message>
        <source>no file</source>
        <translation>keine Datei</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Save document before opening ?</source>
        <translation>Dokument vor dem Öffnen speichern?</translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation>%1 lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>The file %1 was removed by another program since it was opened. Save this copy there again?</source>
        <translation>Die Datei %1 wurde seit dem Öffnen von einem anderen Programm entfernt. Diese Fassung dort erneut speichern?</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>
Notes : if you don&apos;t want to see this dialog again, you may change the backup file options.</source>
        <translation><byte value="xd"/><byte value="xd"/>
Hinweis: Wenn Sie diese Frage nicht mehr sehen möchten, ändern Sie die Einstellung für Sicherungskopien.</translation>
    </message>
    <message>
        <source>Create a backup file ?</source>
        <translation>Sicherungskopie anlegen?</translation>
    </message>
    <message>
        <source>Click Yes if you have a backup file and you want to save it too, otherwise click No.</source>
        <translation>Klicken Sie auf „Ja“, wenn Sie eine Sicherungskopie haben und diese ebenfalls speichern möchten, sonst auf „Nein“.</translation>
    </message>
    <message>
        <source>Save Database File</source>
        <translation>Dokument speichern</translation>
    </message>
    <message>
        <source>Save aborted</source>
        <translation>Speichern abgebrochen</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Die Datei %1 lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Your file has been saved and locked.<byte value="xd"/>
Please remember the password because you will need it for opening.</source>
        <translation>Ihre Datei wurde gespeichert und verschlossen.<byte value="xd"/>
Bitte merken Sie sich das Passwort: Sie brauchen es zum Öffnen.</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Delete old file &apos;%1&apos; ?</source>
        <translation>Alte Datei „%1“ löschen?</translation>
    </message>
    <message>
        <source>Close %1 ?</source>
        <translation>%1 schließen?</translation>
    </message>
    <message>
        <source>Save document before closing ?</source>
        <translation>Dokument vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>The file %1 was changed by another program since it was opened. Merge its accounts into this copy, or replace it with this copy?</source>
        <translation>Die Datei %1 wurde seit dem Öffnen von einem anderen Programm geändert. Ihre Konten in diese Fassung übernehmen, oder sie durch diese Fassung ersetzen?</translation>
    </message>
    <message>
        <source>Keymarsh Document (*.kmd *.kmd.age)</source>
        <translation>Keymarsh-Dokument (*.kmd *.kmd.age)</translation>
    </message>
</context>
<context>
    <name>EditCommands</name>
    <message>
        <source>Select file that you wish to edit...</source>
        <translation>Wählen Sie die Datei, die Sie bearbeiten möchten...</translation>
    </message>
    <message>
        <source>Save document before creating ?</source>
        <translation>Dokument vor dem Anlegen speichern?</translation>
    </message>
</context>
<context>
    <name>FieldValidator</name>
    <message>
        <source>A field holds one line: line breaks and zero characters cannot be stored.</source>
        <translation>Ein Feld fasst eine Zeile: Zeilenumbrüche und Nullzeichen lassen sich nicht speichern.</translation>
    </message>
    <message>
        <source>The character &quot;%1&quot; cannot be stored in a document.</source>
        <translation>Das Zeichen „%1“ lässt sich nicht in einem Dokument speichern.</translation>
    </message>
</context>
<context>
    <name>Guide</name>
    <message>
        <source>The help has no topic &quot;%1&quot;. Choose one from the contents below.</source>
        <translation>Die Hilfe hat kein Thema „%1“. Wählen Sie eines aus dem Inhalt unten.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Keymarsh 2000 Help - %1</source>
        <translation>Keymarsh 2000 Hilfe - %1</translation>
    </message>
    <message>
        <source>Guide pages</source>
        <translation>Seiten der Anleitung</translation>
    </message>
    <message>
        <source>Guide page</source>
        <translation>Seite der Anleitung</translation>
    </message>
    <message>
        <source>Find in page</source>
        <translation>Auf der Seite suchen</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close find bar</source>
        <translation>Suchleiste schließen</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
</context>
<context>
    <name>PasswordStrength</name>
    <message>
        <source>very weak: anyone with a copy of the file can guess it within minutes</source>
        <translation>sehr schwach: Wer eine Kopie der Datei hat, errät es in wenigen Minuten</translation>
    </message>
    <message>
        <source>weak: anyone with a copy of the file and a few computers can guess it within a year</source>
        <translation>schwach: Wer eine Kopie der Datei und einige Computer hat, errät es innerhalb eines Jahres</translation>
    </message>
    <message>
        <source>fair: guessing it takes years, but a determined attacker with many computers may do it</source>
        <translation>mittel: Das Erraten dauert Jahre, doch ein entschlossener Angreifer mit vielen Computern kann es schaffen</translation>
    </message>
    <message>
        <source>strong: no one with a copy of the file is expected to guess it</source>
        <translation>stark: Auch wer eine Kopie der Datei hat, wird es voraussichtlich nicht erraten</translation>
    </message>
</context>
<context>
    <name>PrintCommands</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>There is no default printer currently selected</source>
        <translation>Zurzeit ist kein Standarddrucker ausgewählt</translation>
    </message>
    <message>
        <source>Out of range. Continue printing ?</source>
        <translation>Außerhalb des Bereichs. Weiter drucken?</translation>
    </message>
    <message>
        <source>Cannot print on %1</source>
        <translation>Drucken auf %1 nicht möglich</translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>&amp;Merge</source>
        <translation>&amp;Zusammenführen</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie sie ersetzen?</translation>
    </message>
</context>
<context>
    <name>SafeTray</name>
    <message>
        <source>&amp;Unhide...</source>
        <translation>&amp;Wieder anzeigen...</translation>
    </message>
    <message>
        <source>&amp;Open file</source>
        <translation>Datei ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Open &amp;Help Index</source>
        <translation>&amp;Hilfeindex öffnen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>This desktop has no notification area, so Keymarsh 2000 cannot hide in the safe tray.</source>
        <translation>Diese Arbeitsumgebung hat keinen Infobereich, daher kann sich Keymarsh 2000 nicht im Infobereich-Tresor verstecken.</translation>
    </message>
    <message>
        <source>You are about to disable Keymarsh 2000. Are you sure ?</source>
        <translation>Sie sind dabei, Keymarsh 2000 zu beenden. Sind Sie sicher?</translation>
    </message>
</context>
<context>
    <name>SealCommand</name>
    <message>
        <source>Sealing writes %1, which only the document password opens, with this program or with the age tool.

The document password is %2.

Choose a new password first?</source>
        <translation>Das Versiegeln schreibt %1; nur das Dokumentpasswort öffnet diese Datei, mit diesem Programm oder mit dem Programm age.

Das Dokumentpasswort ist %2.

Zuerst ein neues Passwort wählen?</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 ist bereits vorhanden. Ersetzen?</translation>
    </message>
    <message>
        <source>The document is sealed in %1.

Delete the plain file %2?

Deleting takes the file out of its folder only: its old contents may stay on the disk, and copies in backups, on other machines or with a sync service stay readable to anyone who has them.</source>
        <translation>Das Dokument ist in %1 versiegelt.

Die unversiegelte Datei %2 löschen?

Löschen nimmt die Datei nur aus ihrem Ordner: Ihr alter Inhalt kann auf dem Datenträger bleiben, und Sicherungskopien sowie Kopien auf anderen Rechnern oder bei einem Synchronisationsdienst bleiben für jeden lesbar, der sie hat.</translation>
    </message>
    <message>
        <source>%1 is sealed already.</source>
        <translation>%1 ist bereits versiegelt.</translation>
    </message>
</context>
<context>
    <name>SortGrid</name>
    <message>
        <source>hidden</source>
        <translation>verborgen</translation>
    </message>
</context>
<context>
    <name>SyncCommands</name>
    <message>
        <source>Reload</source>
        <translation>Neu laden</translation>
    </message>
    <message>
        <source>Another program changed %1, and this document&apos;s password
does not open it any more. Its password:</source>
        <translation>Ein anderes Programm hat %1 geändert, und das Passwort dieses Dokuments
öffnet es nicht mehr. Sein Passwort:</translation>
    </message>
    <message>
        <source>The password does not open %1; the open copy stays as it was.</source>
        <translation>Das Passwort öffnet %1 nicht; die geöffnete Fassung bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>Reloaded %1: another program changed it</source>
        <translation>%1 neu geladen: ein anderes Programm hat es geändert</translation>
    </message>
    <message>
        <source>%1 was changed on another machine at the same time, and the sync program kept that version as %2. Merge its accounts into this document?</source>
        <translation>%1 wurde gleichzeitig auf einem anderen Rechner geändert, und das Synchronisierprogramm hat diese Fassung als %2 aufbewahrt. Ihre Konten in dieses Dokument übernehmen?</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Zusammenführen</translation>
    </message>
    <message>
        <source>This document&apos;s password does not open %1.
Its password:</source>
        <translation>Das Passwort dieses Dokuments öffnet %1 nicht.
Sein Passwort:</translation>
    </message>
    <message>
        <source>The password does not open %1; nothing was merged.</source>
        <translation>Das Passwort öffnet %1 nicht; es wurde nichts zusammengeführt.</translation>
    </message>
    <message>
        <source>Merging %1 would make %2 accounts, and a document holds at most %3: %4 too many. Nothing was merged.</source>
        <translation>Mit %1 zusammengeführt wären es %2 Konten, ein Dokument fasst aber höchstens %3: %4 zu viele. Es wurde nichts zusammengeführt.</translation>
    </message>
    <message>
        <source>Nothing was merged from %1</source>
        <translation>Aus %1 wurde nichts übernommen</translation>
    </message>
    <message>
        <source>Merged %1: %2 added, %3 the same, %4 in conflict; save to keep the merge</source>
        <translation>%1 zusammengeführt: %2 hinzugefügt, %3 gleich, %4 im Konflikt; speichern Sie, um das Ergebnis zu behalten</translation>
    </message>
    <message>
        <source>Merged %1: nothing new; this document holds it all</source>
        <translation>%1 zusammengeführt: nichts Neues; dieses Dokument enthält schon alles</translation>
    </message>
    <message>
        <source>The version before the merge cannot be kept as %1: %2. Nothing was merged.</source>
        <translation>Die Fassung vor dem Zusammenführen kann nicht als %1 aufbewahrt werden: %2. Es wurde nichts zusammengeführt.</translation>
    </message>
    <message>
        <source>Merged %1: %2 added, %3 changed, %4 deleted, %5 renamed without asking, %6 asked; the version before is %7; save to keep the merge</source>
        <translation>%1 zusammengeführt: ohne Rückfrage %2 hinzugefügt, %3 geändert, %4 gelöscht, %5 umbenannt, %6 gefragt; die Fassung davor ist %7; speichern Sie, um das Ergebnis zu behalten</translation>
    </message>
    <message>
        <source>The accounts of %1 are saved in %2 now. Move %1 into the Backup Folder %3, so that it stops syncing?</source>
        <translation>Die Konten von %1 sind jetzt in %2 gespeichert. %1 in den Sicherungsordner %3 verschieben, damit es nicht mehr synchronisiert wird?</translation>
    </message>
    <message>
        <source>Cannot move %1 into %2</source>
        <translation>%1 lässt sich nicht nach %2 verschieben</translation>
    </message>
    <message>
        <source>your last save on this machine (%1)</source>
        <translation>Ihre zuletzt auf diesem Rechner gespeicherte Fassung (%1)</translation>
    </message>
    <message>
        <source>%1 was changed on another machine at the same time: the sync program put the version from the other machine in its place and kept your last save on this machine as %2. Merge your last save on this machine into the version from the other machine?</source>
        <translation>%1 wurde gleichzeitig auf einem anderen Rechner geändert: Das Synchronisierprogramm hat die Fassung vom anderen Rechner an ihre Stelle gesetzt und Ihre zuletzt auf diesem Rechner gespeicherte Fassung als %2 aufbewahrt. Ihre zuletzt auf diesem Rechner gespeicherte Fassung in die Fassung vom anderen Rechner übernehmen?</translation>
    </message>
    <message>
        <source>%1 was changed on another machine at the same time, and the sync program kept your last save on this machine as %2. Merge its accounts into this document?</source>
        <translation>%1 wurde gleichzeitig auf einem anderen Rechner geändert, und das Synchronisierprogramm hat Ihre zuletzt auf diesem Rechner gespeicherte Fassung als %2 aufbewahrt. Ihre Konten in dieses Dokument übernehmen?</translation>
    </message>
    <message>
        <source>%1 is gone, merged or moved away elsewhere; nothing was merged</source>
        <translation>%1 ist nicht mehr da, anderswo zusammengeführt oder fortbewegt; es wurde nichts zusammengeführt</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Keymarsh 2000 picture</source>
        <translation>Bild von Keymarsh 2000</translation>
    </message>
    <message>
        <source>Keymarsh 2000</source>
        <translation>Keymarsh 2000</translation>
    </message>
    <message>
        <source>for Linux</source>
        <translation>für Linux</translation>
    </message>
    <message>
        <source>System  :</source>
        <translation>System   :</translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation>Betriebssystem</translation>
    </message>
    <message>
        <source>Memory  :</source>
        <translation>Speicher :</translation>
    </message>
</context>
<context>
    <name>TChangeForm</name>
    <message>
        <source>Change Password</source>
        <translation>Passwort ändern</translation>
    </message>
    <message>
        <source>Old password</source>
        <translation>Altes Passwort</translation>
    </message>
    <message>
        <source>Enter New Document Password</source>
        <translation>Neues Dokumentpasswort eingeben</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>TCheckForm</name>
    <message>
        <source>Password Check</source>
        <translation>Passwortprüfung</translation>
    </message>
    <message>
        <source>Enter Document Password :</source>
        <translation>Dokumentpasswort eingeben:</translation>
    </message>
    <message>
        <source>Document password</source>
        <translation>Dokumentpasswort</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Ungültiges Passwort</translation>
    </message>
    <message>
        <source>Please enter the password again.</source>
        <translation>Bitte geben Sie das Passwort noch einmal ein.</translation>
    </message>
</context>
<context>
    <name>TConflictForm</name>
    <message>
        <source>Merge Conflict (%1 of %2)</source>
        <translation>Konflikt beim Zusammenführen (%1 von %2)</translation>
    </message>
    <message>
        <source>The account &quot;%1&quot; is in both versions, with other fields. Which one do you keep?</source>
        <translation>Das Konto „%1“ steht in beiden Fassungen, mit anderen Feldern. Welche behalten Sie?</translation>
    </message>
    <message>
        <source>The account &quot;%1&quot; is &quot;%2&quot; in the other version: the names differ only in letter case. Which one do you keep?</source>
        <translation>Das Konto „%1“ heißt in der anderen Fassung „%2“: Die Namen unterscheiden sich nur in der Groß- und Kleinschreibung. Welche behalten Sie?</translation>
    </message>
    <message>
        <source>This document</source>
        <translation>Dieses Dokument</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>&amp;Show passwords</source>
        <translation>Passwörter &amp;anzeigen</translation>
    </message>
    <message>
        <source>Keep &amp;this</source>
        <translation>&amp;Diese behalten</translation>
    </message>
    <message>
        <source>Keep the &amp;other</source>
        <translation>Die a&amp;ndere behalten</translation>
    </message>
    <message>
        <source>Keep &amp;both</source>
        <translation>&amp;Beide behalten</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>differs between the versions</source>
        <translation>unterscheidet sich zwischen den Fassungen</translation>
    </message>
    <message>
        <source>Both versions changed the account &quot;%1&quot;, each its own way, in the fields in bold; the other changes are merged. Which one do you keep?</source>
        <translation>Beide Fassungen haben das Konto „%1“ geändert, jede anders, in den fett gesetzten Feldern; die übrigen Änderungen sind übernommen. Welche behalten Sie?</translation>
    </message>
    <message>
        <source>The account &quot;%1&quot; was added in both versions, with other fields. Which one do you keep?</source>
        <translation>Das Konto „%1“ wurde in beiden Fassungen hinzugefügt, mit anderen Feldern. Welche behalten Sie?</translation>
    </message>
    <message>
        <source>&amp;Delete it</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Was</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>Your last save on this machine</source>
        <translation>Ihre zuletzt auf diesem Rechner gespeicherte Fassung</translation>
    </message>
    <message>
        <source>The version from the other machine</source>
        <translation>Die Fassung vom anderen Rechner</translation>
    </message>
    <message>
        <source>Keep your &amp;last save</source>
        <translation>Ihre letzte &amp;Fassung behalten</translation>
    </message>
    <message>
        <source>Keep the other &amp;machine&apos;s</source>
        <translation>Die des anderen &amp;Rechners behalten</translation>
    </message>
    <message>
        <source>this document</source>
        <comment>in …</comment>
        <translation>diesem Dokument</translation>
    </message>
    <message>
        <source>your last save on this machine</source>
        <comment>in …</comment>
        <translation>Ihrer zuletzt auf diesem Rechner gespeicherten Fassung</translation>
    </message>
    <message>
        <source>the version from the other machine</source>
        <comment>in …</comment>
        <translation>der Fassung vom anderen Rechner</translation>
    </message>
    <message>
        <source>the other version</source>
        <comment>in …</comment>
        <translation>der anderen Fassung</translation>
    </message>
    <message>
        <source>The account &quot;%1&quot; was deleted in %2 and changed in %3. Do you delete it or keep the changed one?</source>
        <translation>Das Konto „%1“ wurde in %2 gelöscht und in %3 geändert. Löschen Sie es, oder behalten Sie das geänderte?</translation>
    </message>
    <message>
        <source>The account &quot;%1&quot; was changed in %2 and deleted in %3. Do you keep the changed one or delete it?</source>
        <translation>Das Konto „%1“ wurde in %2 geändert und in %3 gelöscht. Behalten Sie das geänderte, oder löschen Sie es?</translation>
    </message>
</context>
<context>
    <name>TDynForm</name>
    <message>
        <source>Misc</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Konten</translation>
    </message>
    <message>
        <source>Best viewed on 800 x 600 pixels monitor - Click on a column header to sort</source>
        <translation>Am besten bei 800 x 600 Bildpunkten - zum Sortieren auf einen Spaltenkopf klicken</translation>
    </message>
    <message>
        <source>&amp;Hide Password(s)</source>
        <translation>Passwörter &amp;verbergen</translation>
    </message>
    <message>
        <source>Go to &amp;Web Address</source>
        <translation>Zur &amp;Webadresse gehen</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Web Site Address</source>
        <translation>Webadresse</translation>
    </message>
    <message>
        <source>Default browser not found</source>
        <translation>Standardbrowser nicht gefunden</translation>
    </message>
    <message>
        <source>Unable to open default browser</source>
        <translation>Der Standardbrowser lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>&lt;invisible&gt;</source>
        <translation>&lt;unsichtbar&gt;</translation>
    </message>
    <message>
        <source>Sort &amp;Ascending by This Column</source>
        <translation>&amp;Aufsteigend nach dieser Spalte sortieren</translation>
    </message>
    <message>
        <source>Sort &amp;Descending by This Column</source>
        <translation>A&amp;bsteigend nach dieser Spalte sortieren</translation>
    </message>
</context>
<context>
    <name>TEditForm</name>
    <message>
        <source>Account Editor</source>
        <translation>Konto-Editor</translation>
    </message>
    <message>
        <source>Account Properties</source>
        <translation>Konto-Eigenschaften</translation>
    </message>
    <message>
        <source>Create New Database Entry Number %1</source>
        <translation>Neuen Eintrag Nummer %1 anlegen</translation>
    </message>
    <message>
        <source>Account does not exist. Please enter a name.</source>
        <translation>Das Konto gibt es nicht. Bitte geben Sie einen Namen ein.</translation>
    </message>
    <message>
        <source>Account already exists. Please retype a new one.</source>
        <translation>Das Konto gibt es schon. Bitte geben Sie einen anderen Namen ein.</translation>
    </message>
    <message>
        <source>Search account that you wish to edit</source>
        <translation>Suchen Sie das Konto, das Sie bearbeiten möchten</translation>
    </message>
    <message>
        <source>Enter new account</source>
        <translation>Neues Konto eingeben</translation>
    </message>
    <message>
        <source>User Name or User ID of this account</source>
        <translation>Benutzername oder Kennung dieses Kontos</translation>
    </message>
    <message>
        <source>Password of this account</source>
        <translation>Passwort dieses Kontos</translation>
    </message>
    <message>
        <source>URL or web site address of this account</source>
        <translation>URL oder Webadresse dieses Kontos</translation>
    </message>
    <message>
        <source>Description of this account</source>
        <translation>Beschreibung dieses Kontos</translation>
    </message>
    <message>
        <source>Create &amp;new account</source>
        <translation>&amp;Neues Konto anlegen</translation>
    </message>
    <message>
        <source>Create ne&amp;xt entry</source>
        <translation>Nä&amp;chsten Eintrag anlegen</translation>
    </message>
    <message>
        <source>&amp;Generate Password</source>
        <translation>Passwort &amp;generieren</translation>
    </message>
    <message>
        <source>&amp;Preferences</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Delete current account</source>
        <translation>Aktuelles Konto &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;Edit account name</source>
        <translation>Kontoname &amp;bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Cancel all new accounts</source>
        <translation>Alle neuen Konten &amp;verwerfen</translation>
    </message>
    <message>
        <source>&amp;Finish creating account</source>
        <translation>Anlegen &amp;abschließen</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Höchstens</translation>
    </message>
    <message>
        <source>Maximum length</source>
        <translation>Höchstlänge</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Search account not found.</source>
        <translation>Das gesuchte Konto wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Database Limit. You have entered %1 accounts.<byte value="xd"/>
</source>
        <translation>Grenze des Dokuments. Sie haben %1 Konten eingegeben.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Please save this file. If you still have accounts, you may create a new file.</source>
        <translation>Bitte speichern Sie diese Datei. Für weitere Konten legen Sie eine neue Datei an.</translation>
    </message>
    <message>
        <source>The last account will not be saved. You must create a new file.</source>
        <translation>Das letzte Konto wird nicht gespeichert. Sie müssen eine neue Datei anlegen.</translation>
    </message>
    <message>
        <source>Account does not exist.<byte value="xd"/>
Cancel this account ?</source>
        <translation>Das Konto gibt es nicht.<byte value="xd"/>
Dieses Konto verwerfen?</translation>
    </message>
    <message>
        <source>Cannot delete</source>
        <translation>Löschen nicht möglich</translation>
    </message>
    <message>
        <source>Choose account that you wish to delete.</source>
        <translation>Wählen Sie das Konto, das Sie löschen möchten.</translation>
    </message>
    <message>
        <source>Delete %1 ?</source>
        <translation>%1 löschen?</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Edit &apos;%1&apos;</source>
        <translation>„%1“ bearbeiten</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Password already exists. Replace with a new one ?</source>
        <translation>Es gibt schon ein Passwort. Durch ein neues ersetzen?</translation>
    </message>
    <message>
        <source>New password generated</source>
        <translation>Neues Passwort erzeugt</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Save document before closing ?</source>
        <translation>Dokument vor dem Schließen speichern?</translation>
    </message>
    <message>
        <source>Unexpected failure</source>
        <translation>Unerwarteter Fehler</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>Reopen the last saved file</source>
        <translation>Zuletzt gespeicherte Datei erneut öffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Schl&amp;ießen</translation>
    </message>
    <message>
        <source>Create &amp;Backup</source>
        <translation>Sicherungskopie &amp;anlegen</translation>
    </message>
    <message>
        <source>Always</source>
        <translation>Immer</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nie</translation>
    </message>
    <message>
        <source>Ask me later</source>
        <translation>Später fragen</translation>
    </message>
    <message>
        <source>Chan&amp;ge Document Password</source>
        <translation>Dokument&amp;passwort ändern</translation>
    </message>
    <message>
        <source>Pag&amp;e Setup</source>
        <translation>S&amp;eite einrichten</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Account</source>
        <translation>&amp;Konto</translation>
    </message>
    <message>
        <source>Open Account &amp;Editor</source>
        <translation>Konto-&amp;Editor öffnen</translation>
    </message>
    <message>
        <source>&amp;Hide (mask) Account</source>
        <translation>Konto &amp;verbergen (maskieren)</translation>
    </message>
    <message>
        <source>&amp;View All</source>
        <translation>&amp;Alle anzeigen</translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation>&amp;Sortieren</translation>
    </message>
    <message>
        <source>Sort by &amp;Account</source>
        <translation>Nach &amp;Konto sortieren</translation>
    </message>
    <message>
        <source>Sort by &amp;User Name</source>
        <translation>Nach &amp;Benutzername sortieren</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <source>&amp;Copy Password to Clipboard</source>
        <translation>Passwort in die Zwischenablage &amp;kopieren</translation>
    </message>
    <message>
        <source>&amp;Visit Current URL Address</source>
        <translation>Aktuelle &amp;Webadresse besuchen</translation>
    </message>
    <message>
        <source>Hide Application in Safe &amp;Tray</source>
        <translation>Programm im Infobereich-&amp;Tresor verstecken</translation>
    </message>
    <message>
        <source>View (&amp;zoom) Description</source>
        <translation>Beschreibung ver&amp;größert anzeigen</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Hide Contents in</source>
        <translation>Inhalte &amp;verbergen nach</translation>
    </message>
    <message>
        <source> 5 seconds</source>
        <translation> 5 Sekunden</translation>
    </message>
    <message>
        <source>10 seconds</source>
        <translation>10 Sekunden</translation>
    </message>
    <message>
        <source>15 seconds</source>
        <translation>15 Sekunden</translation>
    </message>
    <message>
        <source>&amp;Custom</source>
        <translation>&amp;Benutzerdefiniert</translation>
    </message>
    <message>
        <source>&amp;Preferences</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Help Index</source>
        <translation>&amp;Hilfeindex</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;Home Page</source>
        <translation>Home&amp;page</translation>
    </message>
    <message>
        <source>&amp;Always</source>
        <translation>&amp;Immer</translation>
    </message>
    <message>
        <source>&amp;Never</source>
        <translation>&amp;Nie</translation>
    </message>
    <message>
        <source>&amp;Ask me later</source>
        <translation>&amp;Später fragen</translation>
    </message>
    <message>
        <source>by Account</source>
        <translation>nach Konto</translation>
    </message>
    <message>
        <source>by User Name</source>
        <translation>nach Benutzername</translation>
    </message>
    <message>
        <source>&amp;Set Hiding Time</source>
        <translation>&amp;Zeit bis zum Verbergen</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>open</source>
        <translation>öffnen</translation>
    </message>
    <message>
        <source>save</source>
        <translation>speichern</translation>
    </message>
    <message>
        <source>backup</source>
        <translation>Sicherungskopie</translation>
    </message>
    <message>
        <source>print</source>
        <translation>drucken</translation>
    </message>
    <message>
        <source>account editor</source>
        <translation>Konto-Editor</translation>
    </message>
    <message>
        <source>hide (mask) account</source>
        <translation>Konto verbergen (maskieren)</translation>
    </message>
    <message>
        <source>change document password</source>
        <translation>Dokumentpasswort ändern</translation>
    </message>
    <message>
        <source>sort</source>
        <translation>sortieren</translation>
    </message>
    <message>
        <source>options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>help index</source>
        <translation>Hilfeindex</translation>
    </message>
    <message>
        <source>hide in safe tray</source>
        <translation>im Infobereich-Tresor verstecken</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Create Backup</source>
        <translation>Sicherungskopie anlegen</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Open Account Editor</source>
        <translation>Konto-Editor öffnen</translation>
    </message>
    <message>
        <source>Hide (mask) account</source>
        <translation>Konto verbergen (maskieren)</translation>
    </message>
    <message>
        <source>Change Document Password</source>
        <translation>Dokumentpasswort ändern</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Help Index</source>
        <translation>Hilfeindex</translation>
    </message>
    <message>
        <source>Hide Application in Safe Tray</source>
        <translation>Programm im Infobereich-Tresor verstecken</translation>
    </message>
    <message>
        <source>Search account :</source>
        <translation>Konto suchen:</translation>
    </message>
    <message>
        <source>[Type the first few letters of account that you are looking for]</source>
        <translation>[Tippen Sie die ersten Buchstaben des gesuchten Kontos]</translation>
    </message>
    <message>
        <source>View all accounts</source>
        <translation>Alle Konten anzeigen</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>User name or user ID</source>
        <translation>Benutzername oder Kennung</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Web site</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Visit</source>
        <translation>Besuchen</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Search account</source>
        <translation>Konto suchen</translation>
    </message>
    <message>
        <source>Copy password</source>
        <translation>Passwort kopieren</translation>
    </message>
    <message>
        <source>Visit web site</source>
        <translation>Website besuchen</translation>
    </message>
    <message>
        <source>Zoom description</source>
        <translation>Beschreibung vergrößern</translation>
    </message>
    <message>
        <source>Password copied to the clipboard</source>
        <translation>Passwort in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Seal &amp;Document...</source>
        <translation>Dokument &amp;versiegeln...</translation>
    </message>
    <message>
        <source>Sealed</source>
        <translation>Versiegelt</translation>
    </message>
</context>
<context>
    <name>TNewForm</name>
    <message>
        <source>Create Database Entry Number %1</source>
        <translation>Eintrag Nummer %1 anlegen</translation>
    </message>
    <message>
        <source>Account already exists. Please retype a new one.</source>
        <translation>Das Konto gibt es schon. Bitte geben Sie einen anderen Namen ein.</translation>
    </message>
    <message>
        <source>New document created</source>
        <translation>Neues Dokument angelegt</translation>
    </message>
    <message>
        <source>Enter account of this database entry (required)</source>
        <translation>Konto dieses Eintrags eingeben (Pflichtfeld)</translation>
    </message>
    <message>
        <source>Enter user name or user ID of this account</source>
        <translation>Benutzername oder Kennung dieses Kontos eingeben</translation>
    </message>
    <message>
        <source>Enter password of this account</source>
        <translation>Passwort dieses Kontos eingeben</translation>
    </message>
    <message>
        <source>Enter URL or web site address of this account</source>
        <translation>URL oder Webadresse dieses Kontos eingeben</translation>
    </message>
    <message>
        <source>Enter description of this account</source>
        <translation>Beschreibung dieses Kontos eingeben</translation>
    </message>
    <message>
        <source>Create &amp;next entry</source>
        <translation>&amp;Nächsten Eintrag anlegen</translation>
    </message>
    <message>
        <source>create next entry</source>
        <translation>nächsten Eintrag anlegen</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fertig</translation>
    </message>
    <message>
        <source>finish and close this form</source>
        <translation>fertigstellen und dieses Fenster schließen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
    <message>
        <source>cancel new document</source>
        <translation>neues Dokument verwerfen</translation>
    </message>
    <message>
        <source>&amp;Generate pwd</source>
        <translation>&amp;Generieren</translation>
    </message>
    <message>
        <source>generate password</source>
        <translation>Passwort generieren</translation>
    </message>
    <message>
        <source>enter maximum length</source>
        <translation>Höchstlänge eingeben</translation>
    </message>
    <message>
        <source>Maximum length</source>
        <translation>Höchstlänge</translation>
    </message>
    <message>
        <source>&amp;Preferences</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>click here for preferences</source>
        <translation>hier klicken für die Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>help index</source>
        <translation>Hilfeindex</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Höchstens</translation>
    </message>
    <message>
        <source>Database limit. You have entered %1 accounts.<byte value="xd"/>
Please save this file. If you still have accounts, you may create a new file.</source>
        <translation>Grenze des Dokuments. Sie haben %1 Konten eingegeben.<byte value="xd"/>
Bitte speichern Sie diese Datei. Für weitere Konten legen Sie eine neue Datei an.</translation>
    </message>
    <message>
        <source>Account does not exists. Please enter a name.</source>
        <translation>Das Konto gibt es nicht. Bitte geben Sie einen Namen ein.</translation>
    </message>
    <message>
        <source>Account does not exist. Please enter a name.</source>
        <translation>Das Konto gibt es nicht. Bitte geben Sie einen Namen ein.</translation>
    </message>
    <message>
        <source>Database limit. You have entered %1 accounts.<byte value="xd"/>
Your last account will not be saved</source>
        <translation>Grenze des Dokuments. Sie haben %1 Konten eingegeben.<byte value="xd"/>
Ihr letztes Konto wird nicht gespeichert</translation>
    </message>
    <message>
        <source>You are about to cancel new document.<byte value="xd"/>All new entries will be aborted. Are you sure ?</source>
        <translation>Sie sind dabei, das neue Dokument zu verwerfen.<byte value="xd"/>Alle neuen Einträge gehen verloren. Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Cancel new document ?</source>
        <translation>Neues Dokument verwerfen?</translation>
    </message>
    <message>
        <source>New document aborted</source>
        <translation>Neues Dokument verworfen</translation>
    </message>
</context>
<context>
    <name>TPageSetup</name>
    <message>
        <source>Page Setup</source>
        <translation>Seite einrichten</translation>
    </message>
    <message>
        <source>Check the elements that you want to print and</source>
        <translation>Wählen Sie die Angaben, die gedruckt werden,</translation>
    </message>
    <message>
        <source>you may alter the title of each element.</source>
        <translation>und ändern Sie bei Bedarf ihre Überschriften.</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Title of %1</source>
        <translation>Überschrift von %1</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TSetForm</name>
    <message>
        <source>Set Password</source>
        <translation>Passwort festlegen</translation>
    </message>
    <message>
        <source>Keymarsh Document (*.kmd)</source>
        <translation>Keymarsh-Dokument (*.kmd)</translation>
    </message>
    <message>
        <source>For security purpose, you have to lock your document</source>
        <translation>Zur Sicherheit verschließen Sie Ihr Dokument</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Verify</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>&amp;Save now</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Ungültiges Passwort</translation>
    </message>
    <message>
        <source>You must enter at least four characters.</source>
        <translation>Sie müssen mindestens vier Zeichen eingeben.</translation>
    </message>
    <message>
        <source>Not matched</source>
        <translation>Keine Übereinstimmung</translation>
    </message>
    <message>
        <source>Please verify the password.</source>
        <translation>Bitte bestätigen Sie das Passwort.</translation>
    </message>
    <message>
        <source>Sealed document (*.kmd.age)</source>
        <translation>Versiegeltes Dokument (*.kmd.age)</translation>
    </message>
</context>
<context>
    <name>TSetting</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Select the elements that you wish to mask</source>
        <translation>Wählen Sie die Angaben, die maskiert werden</translation>
    </message>
    <message>
        <source>User Name or User ID</source>
        <translation>Benutzername oder Kennung</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>(this should always be masked)</source>
        <translation>(sollte immer maskiert sein)</translation>
    </message>
    <message>
        <source>They will be hidden automatically in</source>
        <translation>Sie werden automatisch verborgen nach</translation>
    </message>
    <message>
        <source>Hidden automatically in (seconds)</source>
        <translation>Automatisch verborgen nach (Sekunden)</translation>
    </message>
    <message>
        <source>second(s)</source>
        <translation>Sekunde(n)</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>Maskieren</translation>
    </message>
    <message>
        <source>You can assign the backup folder</source>
        <translation>Sie können den Ordner für Sicherungskopien festlegen</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Backup folder</source>
        <translation>Ordner für Sicherungskopien</translation>
    </message>
    <message>
        <source>This folder does not exist any more.</source>
        <translation>Diesen Ordner gibt es nicht mehr.</translation>
    </message>
    <message>
        <source>Backup Folder</source>
        <translation>Sicherungsordner</translation>
    </message>
    <message>
        <source>Select the type of characters that will be generated</source>
        <translation>Wählen Sie die Zeichen, die generiert werden</translation>
    </message>
    <message>
        <source>Letters (a,b,c...z)</source>
        <translation>Buchstaben (a,b,c...z)</translation>
    </message>
    <message>
        <source>Letter case</source>
        <translation>Groß- und Kleinschreibung</translation>
    </message>
    <message>
        <source>All caps</source>
        <translation>Nur groß</translation>
    </message>
    <message>
        <source>Small caps</source>
        <translation>Nur klein</translation>
    </message>
    <message>
        <source>Mix</source>
        <translation>Gemischt</translation>
    </message>
    <message>
        <source>Numbers (0,1,2,...9)</source>
        <translation>Ziffern (0,1,2,...9)</translation>
    </message>
    <message>
        <source>Password Generator</source>
        <translation>Passwortgenerator</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>TTrayForm</name>
    <message>
        <source>Safe Tray</source>
        <translation>Infobereich-Tresor</translation>
    </message>
    <message>
        <source>You are about to hide this in the safe tray</source>
        <translation>Sie sind dabei, das Programm im Infobereich-Tresor</translation>
    </message>
    <message>
        <source>so you have to set the password below :</source>
        <translation>zu verstecken. Legen Sie dafür unten ein Passwort fest:</translation>
    </message>
    <message>
        <source>Unhide...</source>
        <translation>Wieder anzeigen...</translation>
    </message>
    <message>
        <source>Enter System Tray Password</source>
        <translation>Passwort des Infobereich-Tresors eingeben</translation>
    </message>
    <message>
        <source>Open File...</source>
        <translation>Datei öffnen...</translation>
    </message>
    <message>
        <source>Safe tray password</source>
        <translation>Passwort des Infobereich-Tresors</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <translation>Ungültiges Passwort</translation>
    </message>
    <message>
        <source>Enter minimum four letters</source>
        <translation>Geben Sie mindestens vier Zeichen ein</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Ungültiges Passwort</translation>
    </message>
    <message>
        <source>Please retype the correct password</source>
        <translation>Bitte geben Sie das richtige Passwort noch einmal ein</translation>
    </message>
</context>
<context>
    <name>UpgradePrompts</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>UpgradeTexts</name>
    <message>
        <source>Upgrade to Keymarsh 2000 V 4.4</source>
        <translation>Auf Keymarsh 2000 V 4.4 aktualisieren</translation>
    </message>
    <message>
        <source>Enter directory of Keymarsh 2000 version 4.3 or older :</source>
        <translation>Ordner von Keymarsh 2000 Version 4.3 oder älter eingeben:</translation>
    </message>
    <message>
        <source>PLEASE read README.TXT before upgrading</source>
        <translation>Lesen Sie BITTE vor dem Aktualisieren README.TXT</translation>
    </message>
    <message>
        <source>&amp;Upgrade Now</source>
        <translation>Jetzt &amp;aktualisieren</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Assign the location of %1</source>
        <translation>Ort von %1 angeben</translation>
    </message>
    <message>
        <source>Please enter the location of %1</source>
        <translation>Bitte geben Sie den Ort von %1 ein</translation>
    </message>
    <message>
        <source>%1 not found</source>
        <translation>%1 nicht gefunden</translation>
    </message>
    <message>
        <source>Data package not found</source>
        <translation>Datenpaket nicht gefunden</translation>
    </message>
    <message>
        <source>%1 belongs to the installed package %2: upgrade it with the package manager. Nothing was changed.</source>
        <translation>%1 gehört zum installierten Paket %2: Aktualisieren Sie es mit der Paketverwaltung. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Cannot upgrade. You already have Keymarsh 2000 V 5.0</source>
        <translation>Aktualisieren nicht möglich. Sie haben bereits Keymarsh 2000 V 5.0</translation>
    </message>
    <message>
        <source>Upgrade succeeded. Please run Keymarsh 2000 and then open About in Help menu to make sure it has been upgraded to the new version.</source>
        <translation>Die Aktualisierung ist gelungen. Starten Sie Keymarsh 2000 und öffnen Sie im Menü „Hilfe“ den Eintrag „Über“, um zu prüfen, dass die neue Version läuft.</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Die Datei %1 lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Die Datei %1 lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>Cannot read file %1</source>
        <translation>Die Datei %1 lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>Cannot write file %1</source>
        <translation>Die Datei %1 lässt sich nicht schreiben</translation>
    </message>
    <message>
        <source>Cannot rename file %1 to %2</source>
        <translation>Die Datei %1 lässt sich nicht in %2 umbenennen</translation>
    </message>
    <message>
        <source>Cannot delete file %1</source>
        <translation>Die Datei %1 lässt sich nicht löschen</translation>
    </message>
</context>
<context>
    <name>kmtool</name>
    <message>
        <source>no account holds &apos;%1&apos;</source>
        <translation>kein Konto enthält „%1“</translation>
    </message>
    <message>
        <source>%1 holds the control character U+%2, which KeePass XML cannot carry; nothing was written</source>
        <translation>%1 enthält das Steuerzeichen U+%2, das KeePass-XML nicht aufnehmen kann; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>unknown format &apos;%1&apos;</source>
        <translation>unbekanntes Format „%1“</translation>
    </message>
    <message>
        <source>%1: it is larger than %2 MB, more than any document can be</source>
        <translation>%1: größer als %2 MB, mehr als ein Dokument je sein kann</translation>
    </message>
    <message>
        <source>%1, row %2: %3</source>
        <translation>%1, Zeile %2: %3</translation>
    </message>
    <message>
        <source>%1 does not begin with the header %2</source>
        <translation>%1 beginnt nicht mit der Kopfzeile %2</translation>
    </message>
    <message>
        <source>%1, row %2: %3 fields, not 5</source>
        <translation>%1, Zeile %2: %3 Felder statt 5</translation>
    </message>
    <message>
        <source>%1, row %2: the account name is empty</source>
        <translation>%1, Zeile %2: der Kontoname ist leer</translation>
    </message>
    <message>
        <source>%1, row %2: the account &apos;%3&apos; is there already</source>
        <translation>%1, Zeile %2: das Konto „%3“ gibt es schon</translation>
    </message>
    <message>
        <source>%1, row %2: a document holds at most %3 accounts</source>
        <translation>%1, Zeile %2: ein Dokument fasst höchstens %3 Konten</translation>
    </message>
    <message>
        <source>%1 exists; add --force to replace it</source>
        <translation>%1 gibt es schon; mit --force wird es ersetzt</translation>
    </message>
    <message>
        <source>Old password: </source>
        <translation>Altes Passwort: </translation>
    </message>
    <message>
        <source>--length takes a number from 4 to 99</source>
        <translation>--length erwartet eine Zahl von 4 bis 99</translation>
    </message>
    <message>
        <source>--count takes a number from 1 up</source>
        <translation>--count erwartet eine Zahl ab 1</translation>
    </message>
    <message>
        <source>--no-letters with --no-numbers leaves nothing to make a password of</source>
        <translation>--no-letters mit --no-numbers lässt nichts übrig, woraus ein Passwort entstehen könnte</translation>
    </message>
    <message>
        <source>--caps chooses the letters&apos; case, but --no-letters leaves none</source>
        <translation>--caps wählt die Schreibung der Buchstaben, aber --no-letters lässt keine übrig</translation>
    </message>
    <message>
        <source>--caps counts only with --no-numbers: letters and digits together mix both cases</source>
        <translation>--caps gilt nur mit --no-numbers: Buchstaben und Ziffern zusammen mischen beide Schreibungen</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>kein Befehl angegeben</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos;</source>
        <translation>unbekannter Befehl „%1“</translation>
    </message>
    <message>
        <source>--seconds takes a number from 1 up</source>
        <translation>--seconds erwartet eine Zahl ab 1</translation>
    </message>
    <message>
        <source>no clipboard: DISPLAY is not set (clip needs X11, or XWayland on Wayland)</source>
        <translation>keine Zwischenablage: DISPLAY ist nicht gesetzt (clip braucht X11 oder unter Wayland XWayland)</translation>
    </message>
    <message>
        <source>no clipboard: %1</source>
        <translation>keine Zwischenablage: %1</translation>
    </message>
    <message>
        <source>cannot write the output: %1</source>
        <translation>die Ausgabe lässt sich nicht schreiben: %1</translation>
    </message>
    <message>
        <source>no password given</source>
        <translation>kein Passwort angegeben</translation>
    </message>
    <message>
        <source>the password holds a character that a document cannot store</source>
        <translation>das Passwort enthält ein Zeichen, das ein Dokument nicht speichern kann</translation>
    </message>
    <message>
        <source>New password: </source>
        <translation>Neues Passwort: </translation>
    </message>
    <message>
        <source>Verify new password: </source>
        <translation>Neues Passwort bestätigen: </translation>
    </message>
    <message>
        <source>You must enter at least four characters.</source>
        <translation>Sie müssen mindestens vier Zeichen eingeben.</translation>
    </message>
    <message>
        <source>the two new passwords differ</source>
        <translation>die beiden neuen Passwörter sind verschieden</translation>
    </message>
    <message>
        <source>wrong password</source>
        <translation>falsches Passwort</translation>
    </message>
    <message>
        <source>Password for %1: </source>
        <translation>Passwort für %1: </translation>
    </message>
    <message>
        <source>no account matches &apos;%1&apos;</source>
        <translation>kein Konto passt zu „%1“</translation>
    </message>
    <message>
        <source>--generate takes a length from 4 to 99</source>
        <translation>--generate erwartet eine Länge von 4 bis 99</translation>
    </message>
    <message>
        <source>Password of the account %1: </source>
        <translation>Passwort des Kontos %1: </translation>
    </message>
    <message>
        <source>no password given for the account</source>
        <translation>kein Passwort für das Konto angegeben</translation>
    </message>
    <message>
        <source>Again: </source>
        <translation>Noch einmal: </translation>
    </message>
    <message>
        <source>the two passwords differ</source>
        <translation>die beiden Passwörter sind verschieden</translation>
    </message>
    <message>
        <source>%1 holds %2 accounts, as many as a document can hold</source>
        <translation>%1 enthält %2 Konten, so viele, wie ein Dokument fassen kann</translation>
    </message>
    <message>
        <source>the account &apos;%1&apos; is there already</source>
        <translation>das Konto „%1“ gibt es schon</translation>
    </message>
    <message>
        <source>the account name is empty</source>
        <translation>der Kontoname ist leer</translation>
    </message>
    <message>
        <source>--password and --generate exclude each other</source>
        <translation>--password und --generate schließen einander aus</translation>
    </message>
    <message>
        <source>nothing to change: give --rename, --user, --url, --description, --password or --generate</source>
        <translation>nichts zu ändern: geben Sie --rename, --user, --url, --description, --password oder --generate an</translation>
    </message>
    <message>
        <source>rm asks first on a terminal; give --yes to remove without asking</source>
        <translation>rm fragt am Terminal zuerst; mit --yes wird ohne Frage entfernt</translation>
    </message>
    <message>
        <source>Try &apos;kmtool --help&apos;.</source>
        <translation>Mehr mit „kmtool --help“.</translation>
    </message>
    <message>
        <source>Try &apos;kmtool %1 --help&apos;.</source>
        <translation>Mehr mit „kmtool %1 --help“.</translation>
    </message>
    <message>
        <source>cannot start %1</source>
        <translation>%1 lässt sich nicht starten</translation>
    </message>
    <message>
        <source>cannot start %1: %2</source>
        <translation>%1 lässt sich nicht starten: %2</translation>
    </message>
    <message>
        <source>the %1 of &apos;%2&apos; is on the clipboard for %3 seconds</source>
        <translation>das Feld %1 von „%2“ liegt %3 Sekunden lang in der Zwischenablage</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Die Datei %1 lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Die Datei %1 lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>completion takes bash, zsh or fish</source>
        <translation>completion erwartet bash, zsh oder fish</translation>
    </message>
    <message>
        <source>a quote inside an unquoted field</source>
        <translation>ein Anführungszeichen in einem Feld ohne Anführungszeichen</translation>
    </message>
    <message>
        <source>text after a closing quote</source>
        <translation>Text nach einem schließenden Anführungszeichen</translation>
    </message>
    <message>
        <source>a quoted field that never ends</source>
        <translation>ein Feld in Anführungszeichen, das nicht endet</translation>
    </message>
    <message>
        <source>the file name &apos;%1&apos;</source>
        <translation>der Dateiname „%1“</translation>
    </message>
    <message>
        <source>account %1 &apos;%2&apos;: the %3</source>
        <translation>Konto %1 „%2“: das Feld %3</translation>
    </message>
    <message>
        <source>FILE and OTHER are the same file</source>
        <translation>FILE und OTHER sind dieselbe Datei</translation>
    </message>
    <message>
        <source>a document holds at most %1 accounts: %2 of %3 would not fit; nothing was written</source>
        <translation>ein Dokument fasst höchstens %1 Konten: %2 aus %3 hätten keinen Platz; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>list takes one FILE</source>
        <translation>list erwartet eine FILE</translation>
    </message>
    <message>
        <source>show takes FILE and ACCOUNT</source>
        <translation>show erwartet FILE und ACCOUNT</translation>
    </message>
    <message>
        <source>search takes FILE and TEXT</source>
        <translation>search erwartet FILE und TEXT</translation>
    </message>
    <message>
        <source>add takes FILE and ACCOUNT</source>
        <translation>add erwartet FILE und ACCOUNT</translation>
    </message>
    <message>
        <source>edit takes FILE and ACCOUNT</source>
        <translation>edit erwartet FILE und ACCOUNT</translation>
    </message>
    <message>
        <source>rm takes FILE and ACCOUNT</source>
        <translation>rm erwartet FILE und ACCOUNT</translation>
    </message>
    <message>
        <source>clip takes FILE and ACCOUNT</source>
        <translation>clip erwartet FILE und ACCOUNT</translation>
    </message>
    <message>
        <source>export takes one FILE</source>
        <translation>export erwartet eine FILE</translation>
    </message>
    <message>
        <source>import takes CSVFILE and FILE</source>
        <translation>import erwartet CSVFILE und FILE</translation>
    </message>
    <message>
        <source>passwd takes one FILE</source>
        <translation>passwd erwartet eine FILE</translation>
    </message>
    <message>
        <source>merge takes FILE and OTHER</source>
        <translation>merge erwartet FILE und OTHER</translation>
    </message>
    <message>
        <source>generate takes no FILE</source>
        <translation>generate erwartet keine FILE</translation>
    </message>
    <message>
        <source>%1 takes %2 or %3</source>
        <translation>%1 erwartet %2 oder %3</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 erwartet keinen Wert</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>%1 takes a number</source>
        <translation>%1 erwartet eine Zahl</translation>
    </message>
    <message>
        <source>the %1 holds a line break</source>
        <translation>das Feld %1 enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>the %1 holds a character that a document cannot store</source>
        <translation>das Feld %1 enthält ein Zeichen, das ein Dokument nicht speichern kann</translation>
    </message>
    <message>
        <source>the export holds every password in the clear: delete it after the import</source>
        <translation>der Export enthält jedes Passwort im Klartext: Löschen Sie ihn nach dem Import</translation>
    </message>
    <message>
        <source>%1, row %2: the %3 holds a character that a document cannot store</source>
        <translation>%1, Zeile %2: das Feld %3 enthält ein Zeichen, das ein Dokument nicht speichern kann</translation>
    </message>
    <message>
        <source>%1, row %2: the %3 holds a line break</source>
        <translation>%1, Zeile %2: das Feld %3 enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>unknown option &apos;%1&apos;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>unknown option &apos;-%1&apos;</source>
        <translation>unbekannte Option „-%1“</translation>
    </message>
    <message>
        <source>a document holds at most %1 accounts: %2 would not fit; nothing was written</source>
        <translation>ein Dokument fasst höchstens %1 Konten: %2 hätten keinen Platz; es wurde nichts geschrieben</translation>
    </message>
    <message>
        <source>--password-fd takes the number of an open file descriptor</source>
        <translation>--password-fd nimmt die Nummer eines offenen Dateideskriptors</translation>
    </message>
    <message>
        <source>seal takes one FILE</source>
        <translation>seal erwartet eine FILE</translation>
    </message>
    <message>
        <source>unseal takes one FILE.age</source>
        <translation>unseal erwartet eine FILE.age</translation>
    </message>
</context>
</TS>
