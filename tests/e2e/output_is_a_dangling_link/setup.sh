# Where the output folder should be there is a symbolic link to a folder that is gone.
cp "$(dirname "$0")/../valid_example/work/"* .
ln -s ../verschoben output
