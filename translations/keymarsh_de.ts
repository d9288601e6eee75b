<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutCommands</name>
    <message>
        <source>Default browser not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open default browser</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AccountLookup</name>
    <message>
        <source>Search account &apos;%1&apos; not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web site not accessible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default browser not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to visit current site address</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrowserLauncher</name>
    <message>
        <source>ERROR</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChangePasswordCommand</name>
    <message>
        <source>If you have a backup file of %1, click Yes otherwise click No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access password of %1 successfully changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Access password of %1 and %2 successfully changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid old password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the old password again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must enter at least four characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not matched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please verify your new password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The password of %1 was changed, but %2 could not be re-locked and %1 could not be put back as it was. %1 now opens with the new password, %2 still with the old one.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DocumentCommands</name>
    <message>
        <source>no file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keymarsh Document (*.kmd)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save document before opening ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 was changed by another program since it was opened. Replace it with this copy?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 was removed by another program since it was opened. Save this copy there again?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>
Notes : if you don&apos;t want to see this dialog again, you may change the backup file options.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a backup file ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click Yes if you have a backup file and you want to save it too, otherwise click No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Database File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save aborted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your file has been saved and locked.<byte value="xd"/>
Please remember the password because you will need it for opening.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete old file &apos;%1&apos; ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close %1 ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save document before closing ?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditCommands</name>
    <message>
        <source>Select file that you wish to edit...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save document before creating ?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FieldValidator</name>
    <message>
        <source>A field holds one line: line breaks and zero characters cannot be stored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The character &quot;%1&quot; cannot be stored in a document.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Guide</name>
    <message>
        <source>The help has no topic &quot;%1&quot;. Choose one from the contents below.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Keymarsh 2000 Help - %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guide pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Guide page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find in page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close find bar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not found</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrintCommands</name>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no default printer currently selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of range. Continue printing ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot print on %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SafeTray</name>
    <message>
        <source>&amp;Unhide...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;Help Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This desktop has no notification area, so Keymarsh 2000 cannot hide in the safe tray.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are about to disable Keymarsh 2000. Are you sure ?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SortGrid</name>
    <message>
        <source>hidden</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keymarsh 2000 picture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keymarsh 2000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for Linux</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System  :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operating System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Memory  :</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TChangeForm</name>
    <message>
        <source>Change Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Old password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter New Document Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TCheckForm</name>
    <message>
        <source>Password Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Document Password :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the password again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TDynForm</name>
    <message>
        <source>Misc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Best viewed on 800 x 600 pixels monitor - Click on a column header to sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hide Password(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go to &amp;Web Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web Site Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default browser not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to open default browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;invisible&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TEditForm</name>
    <message>
        <source>Account Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create New Database Entry Number %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account does not exist. Please enter a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account already exists. Please retype a new one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search account that you wish to edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter new account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name or User ID of this account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password of this account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL or web site address of this account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description of this account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create &amp;new account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create ne&amp;xt entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Generate Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete current account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit account name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel all new accounts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Finish creating account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search account not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database Limit. You have entered %1 accounts.<byte value="xd"/>
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please save this file. If you still have accounts, you may create a new file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The last account will not be saved. You must create a new file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account does not exist.<byte value="xd"/>
Cancel this account ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose account that you wish to delete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete %1 ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password already exists. Replace with a new one ?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Save document before closing ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reopen the last saved file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create &amp;Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask me later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chan&amp;ge Document Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pag&amp;e Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Account &amp;Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hide (mask) Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by &amp;Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort by &amp;User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Copy Password to Clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Visit Current URL Address	Ctrl+V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Application in Safe &amp;Tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View (&amp;zoom) Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Hide Contents in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 5 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>15 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Home Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Always</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Ask me later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>by Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>by User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Set Hiding Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>new</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>account editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hide (mask) account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>change document password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>help index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hide in safe tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Account Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide (mask) account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Document Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Application in Safe Tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search account :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Type the first few letters of account that you are looking for]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View all accounts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name or user ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Web site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visit web site</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom description</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TNewForm</name>
    <message>
        <source>Create Database Entry Number %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account already exists. Please retype a new one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New document created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter account of this database entry (required)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter user name or user ID of this account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter password of this account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter URL or web site address of this account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter description of this account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create &amp;next entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>create next entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>finish and close this form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cancel new document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Generate pwd</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>generate password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>enter maximum length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>click here for preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>help index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database limit. You have entered %1 accounts.<byte value="xd"/>
Please save this file. If you still have accounts, you may create a new file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account does not exists. Please enter a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account does not exist. Please enter a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database limit. You have entered %1 accounts.<byte value="xd"/>
Your last account will not be saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are about to cancel new document.<byte value="xd"/>All new entries will be aborted. Are you sure ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel new document ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New document aborted</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TPageSetup</name>
    <message>
        <source>Page Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check the elements that you want to print and</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>you may alter the title of each element.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TSetForm</name>
    <message>
        <source>Set Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keymarsh Document (*.kmd)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For security purpose, you have to lock your document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must enter at least four characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not matched</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please verify the password.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TSetting</name>
    <message>
        <source>Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the elements that you wish to mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name or User ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(this should always be masked)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>They will be hidden automatically in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hidden automatically in (seconds)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>second(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Masking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can assign the backup folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This folder does not exist any more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the type of characters that will be generated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letters (a,b,c...z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letter case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All caps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Small caps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numbers (0,1,2,...9)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password Generator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TTrayForm</name>
    <message>
        <source>Safe Tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are about to hide this in the safe tray</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>so you have to set the password below :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unhide...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter System Tray Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Safe tray password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter minimum four letters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please retype the correct password</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpgradePrompts</name>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpgradeTexts</name>
    <message>
        <source>Upgrade to Keymarsh 2000 V 4.4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter directory of Keymarsh 2000 version 4.3 or older :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PLEASE read README.TXT before upgrading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Upgrade Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign the location of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter the location of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data package not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 belongs to the installed package %2: upgrade it with the package manager. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot upgrade. You already have Keymarsh 2000 V 5.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade succeeded. Please run Keymarsh 2000 and then open About in Help menu to make sure it has been upgraded to the new version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write file %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot rename file %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot delete file %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
