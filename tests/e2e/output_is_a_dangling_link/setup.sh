# Where the output folder should be there is a symbolic link to a folder that is gone.
ln -s ../verschoben output
