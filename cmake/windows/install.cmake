# What a Windows user downloads: quorix.zip and the installer.
