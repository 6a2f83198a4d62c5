# One record whose remittance text is 100 MB long.
{ head -n 1 mitglieder.tsv.head
  printf 'DE12500105170648489890\tINGDDEFFXXX\t48.00\tMüller, Jürgen\tTVM-M-0001\t15.03.2019\tTVM-1\t'
  head -c 100000000 /dev/zero | tr '\0' 'x'
  printf '\n'; } > mitglieder.tsv
rm mitglieder.tsv.head
